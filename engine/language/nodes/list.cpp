/*
 * Turns a comma list into an array when it is read, and shares an array out among its items when
 * it is assigned to. Reading puts ArrayFlag::fromList on an array whose items all have names, and
 * store() looks for that flag to decide whether items are matched by name or only by position.
 * Items are taken from left to right, and a failure ends the work with the effects of earlier
 * items left in place.
 */
#include "engine/language/nodes/list.h"

namespace Korvane {
namespace {

TValue elementsFrom(const TValue& source, uint32_t first)
{
    TArray rest;
    const TArray all = source.toArray().value_or(TArray());
    for (uint32_t i = first; i < all.count(); ++i)
        rest.append(all[i].value, all[i].name);
    return rest;
}

} // namespace

TValue evaluateAll(tFrame& frame, const TExpTermList& terms)
{
    TArray array;
    array.reserve(terms.size());
    for (const TExpTermPointer& term : terms) {
        TValue value = term->evaluate(frame);
        if (frame.failed())
            return {};
        array.append(std::move(value));
    }
    return array;
}

TValue TExpArrayList::evaluate(tFrame& frame) const
{
    if (names.empty())
        return evaluateAll(frame, items);

    // With the names x, x and none and the values 1, 2 and 3, the second x overwrites the first.
    // At i = 2 the array then holds one element, so 3 is evaluated but dropped.
    TArray array;
    bool allNamed = true;
    for (size_t i = 0; i < items.size(); ++i) {
        TValue value = items[i]->evaluate(frame);
        if (frame.failed())
            return {};
        allNamed &= !names[i].isEmpty();
        // Once a name has been repeated, the items without one find no place.
        if (!names[i].isEmpty())
            array.insertOrAssign(names[i], std::move(value));
        else if (array.count() == i)
            array.append(std::move(value));
    }
    if (allNamed)
        array.setFlags(ArrayFlag::fromList);
    return array;
}

void TExpArrayList::execute(tFrame& frame) const
{
    for (size_t i = 0; i < items.size() && !frame.failed(); ++i)
        items[i]->execute(frame);
}

std::optional<TValue> TExpArrayList::shareOf(uint32_t item, const TValue& source,
                                             uint32_t sourceCount, bool byName) const
{
    if (item == 0 && !source.isArray())
        return source;
    if (const TString* name = byName ? items[item]->declaredName() : nullptr)
        return source.element(*name).value_or(TValue());
    // With two items and four elements, item 1 gets an array of elements 1 to 3. With equal counts
    // the last item gets its element as it is, not wrapped in an array.
    if (item + 1 == items.size() && items.size() < sourceCount)
        return elementsFrom(source, item);
    if (item < sourceCount)
        return source.element(item).value_or(TValue());
    // No share differs from an empty value: store() then evaluates the item instead of assigning
    // to it.
    return std::nullopt;
}

void TExpArrayList::store(tFrame& frame, TValue&& source, TValue* readBack) const
{
    const auto count = static_cast<uint32_t>(source.count());
    const bool byName =
        count != 0 && source.toArray().value_or(TArray()).flags().has(ArrayFlag::fromList);

    TArray results;
    for (uint32_t i = 0; i < items.size(); ++i) {
        std::optional<TValue> share = shareOf(i, source, count, byName);
        if (share && !items[i]->isAssignable())
            frame.context.raiseError(Error::notAssignable, position);
        if (frame.failed())
            return;

        TValue result;
        if (share)
            items[i]->store(frame, std::move(*share), readBack ? &result : nullptr);
        else
            result = items[i]->evaluate(frame);
        if (frame.failed())
            return;
        if (readBack)
            results.append(std::move(result));
    }
    // A failure returns before this point, so the caller's value is replaced only when every item
    // has succeeded.
    if (readBack)
        *readBack = std::move(results);
}

} // namespace Korvane
