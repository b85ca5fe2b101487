#pragma once

#include "engine/language/runtime/expression.h"

namespace Korvane {

// The values of the terms as an array without names.
TValue evaluateAll(tFrame& frame, const TExpTermList& terms);

// a, b, c. Read, it is an array; assigned to, it shares an array out among its items.
class TExpArrayList final : public TExpTerm {
public:
    // There are no names, or one for each item, which is empty where the item has none.
    TExpArrayList(const tSourcePos& position, TExpTermList items, std::vector<TString> names = {})
        : TExpTerm(position), items(std::move(items)), names(std::move(names))
    {}

    TValue evaluate(tFrame& frame) const override;
    void execute(tFrame& frame) const override;
    bool isAssignable() const override { return true; }
    void store(tFrame& frame, TValue&& source, TValue* readBack) const override;

private:
    std::optional<TValue> shareOf(uint32_t item, const TValue& source, uint32_t sourceCount,
                                  bool byName) const;

    const TExpTermList items;
    const std::vector<TString> names;
};

} // namespace Korvane
