/*
 * Evaluates a list of bracketed keys and follows it through nested arrays. evaluate() turns the
 * terms into a tKey, which find(), findWritable() and asValue() then work from. The two peeks need
 * no tKey: they follow what each term's own peek answers, first to last, and give up at the first
 * null.
 */
#include "engine/language/nodes/index.h"

#include <algorithm>

namespace Korvane {

// joinKeys(1, 2) gives [1, 2], and joinKeys(1, [2, 3]) gives [1, 2, 3].
TValue joinKeys(TValue first, const TValue& rest)
{
    if (rest.isUndef())
        return first;
    TArray path;
    if (rest.isArray())
        path = rest.asArray();
    else
        path.append(rest);
    path.insertAt(0, std::move(first));
    return path;
}

TIndexPath::tKey TIndexPath::evaluate(tFrame& frame) const
{
    tKey key;
    key.count = std::min(terms.size(), key.steps.size());
    for (size_t i = terms.size(); i-- > 0 && !frame.failed();) {
        // Terms from the third on share the last step. With five terms a to e it grows from e to
        // [d, e] to [c, d, e], a key that findElement() answers with null.
        TValue& step = key.steps[std::min(i, key.count - 1)];
        step =
            step.isUndef() ? terms[i]->evaluate(frame) : joinKeys(terms[i]->evaluate(frame), step);
    }
    return key;
}

TValue TIndexPath::asValue(const tKey& key)
{
    TValue path;
    for (size_t i = key.count; i-- > 0;)
        path = joinKeys(key.steps[i], path);
    return path;
}

const TValue* TIndexPath::find(const TValue& whole, const tKey& key)
{
    const TValue* found = &whole;
    for (size_t i = 0; found && i < key.count; ++i)
        found = findElement(*found, key.steps[i]);
    return found;
}

TValue* TIndexPath::findWritable(TValue& whole, const tKey& key)
{
    TValue* found = &whole;
    for (size_t i = 0; found && i < key.count; ++i)
        found = findWritableElement(*found, key.steps[i]);
    return found;
}

const TValue* TIndexPath::peek(tFrame& frame, const TValue& whole) const
{
    const TValue* found = &whole;
    for (size_t i = 0; found && i < terms.size(); ++i) {
        const TValue* step = terms[i]->peek(frame);
        found = step ? findElement(*found, *step) : nullptr;
    }
    return found;
}

TValue* TIndexPath::peekWritable(tFrame& frame, TValue& whole) const
{
    TValue* found = &whole;
    for (size_t i = 0; found && i < terms.size(); ++i) {
        const TValue* step = terms[i]->peek(frame);
        found = step ? findWritableElement(*found, TValue(*step)) : nullptr;
    }
    return found;
}

} // namespace Korvane
