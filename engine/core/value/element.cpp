#include "engine/core/value/operands.h"

#include <algorithm>

namespace {

std::optional<TValue> readPath(TValue current, TArray path)
{
    const auto nesting = TNesting::ofArrays();
    if (!nesting)
        return std::nullopt;
    for (const TValue& step : path.values()) {
        std::optional<TValue> next = current.element(step);
        if (!next)
            return std::nullopt;
        current = std::move(*next);
    }
    return current;
}

std::optional<TValue> readIndex(const TArray& array, int32_t index)
{
    if (static_cast<uint32_t>(index) >= array.count())
        return std::nullopt;
    return array.values()[static_cast<uint32_t>(index)];
}

std::optional<TValue> readThroughObject(TValue object, TValue key)
{
    if (auto answer = askObject(object, Operator::array, key))
        return answer;
    return throughObject(object, TValueType::array,
                         [&key](const TValue& form) { return form.element(key); });
}

// A key taken apart into indices and names. Following it runs no script code, and it does not
// depend on the key, which may lie in the very array that is changed.
class TPath {
public:
    explicit TPath(const TValue& key)
    {
        const auto isPlain = [](const TValue& step) { return !mayRunScript(step); };
        if (!key.isArray())
            single = key.isString() ? key : key.toInt();
        else if (std::ranges::all_of(key.asArray().values(), isPlain))
            several = key.asArray();
        else
            valid = flatten(key.asArray());
    }

    // The value that all steps but the last lead to, if it is an array.
    TValue* parentIn(TValue& root) const
    {
        TValue* value = valid ? &root : nullptr;
        for (const TValue& step : steps().first(steps().size() - 1)) {
            if (value)
                value = value->isArray() ? follow(value->asArray(), step) : nullptr;
        }
        return value && value->isArray() ? value : nullptr;
    }

    // An array without elements as the key means the value itself.
    bool isEmpty() const { return valid && several.isEmpty() && single.isUndef(); }
    const TValue& last() const { return steps().back(); }

    static TValue* follow(TArray& array, const TValue& step)
    {
        return step.isString() ? array.writableValue(step.asString())
                               : array.writableValue(static_cast<uint32_t>(step.toInt()));
    }

private:
    std::span<const TValue> steps() const
    {
        return several.isEmpty() ? std::span(&single, 1) : several.values();
    }

    bool flatten(TArray keys)
    {
        const auto nesting = TNesting::ofArrays();
        return nesting && std::ranges::all_of(keys.values(), [this](const TValue& key) {
                   return key.isArray() ? flatten(key.asArray())
                                        : several.append(key.isString() ? key : key.toInt());
               });
    }

    TValue single;
    TArray several;
    bool valid = true;
};

// Whether the assignment is sure to run no script code.
bool assignsQuietly(const TValue& target, const TValue& source)
{
    return !target.isStrict() || !(mayRunScript(target) || mayRunScript(source));
}

// Adds the element that a key has not found, if the array allows that.
TValue* addElement(TValue& parent, const TValue& key)
{
    TArray& array = parent.asArray();
    if (array.flags().has(ArrayFlag::fixedSize))
        return nullptr;

    TValue* added = nullptr;
    const uint32_t end = array.count();
    if (key.isString())
        added = array.insertOrAssign(key.asString(), array.newElement());
    else if (static_cast<uint32_t>(key.toInt()) == end && array.append(array.newElement()))
        added = array.writableValue(end);
    parent.syncArrayDefined();
    return added;
}

} // namespace

int32_t TValue::countOther() const
{
    return hasObject() ? throughObject(*this, TValueType::array, &TValue::count) : 0;
}

std::optional<TValue> TValue::element(const TValue& key) const
{
    if (!isArray())
        return hasObject() ? readThroughObject(*this, key) : std::nullopt;
    if (key.isString()) {
        const TValue* found = array.find(key.string);
        return found ? std::optional(*found) : std::nullopt;
    }
    if (key.isArray())
        return readPath(*this, key.array);
    if (!key.isObject())
        return readIndex(array, key.toInt());
    const TArray held = array;
    return readIndex(held, key.toInt());
}

TValue::tElement TValue::existingElement(const TValue& key)
{
    const TPath path(key);
    if (path.isEmpty())
        return {isArray() ? this : nullptr, {}};
    TValue* parent = path.parentIn(*this);
    TValue* found = parent ? TPath::follow(parent->array, path.last()) : nullptr;
    return found ? tElement{found, parent->array} : tElement{};
}

bool TValue::storeElement(const TValue& key, TValue value)
{
    if (!isArray())
        return false;
    // A single index or name is the common key; it is stored just as the general way below would.
    if (key.isInt() || key.isString()) {
        TValue* element = nullptr;
        if (key.isInt()) {
            element = array.writableValue(key.asUInt());
            // Appending by index is common.
            if (!element && key.asUInt() == array.count())
                element = addElement(*this, key);
        } else {
            // So is a new name, which one search finds the place of, from no known position.
            uint32_t hint = UINT32_MAX;
            element = elementToStore(key.asString(), hint);
        }
        if (element && assignsQuietly(*element, value)) {
            element->assign(std::move(value));
            return true;
        }
    }

    const TPath path(key);
    if (path.isEmpty()) {
        assign(std::move(value));
        return true;
    }

    TValue* parent = path.parentIn(*this);
    if (!parent)
        return false;
    TValue* element = TPath::follow(parent->array, path.last());
    if (!element && !(element = addElement(*parent, path.last())))
        return false;
    if (assignsQuietly(*element, value)) {
        element->assign(std::move(value));
        return true;
    }

    // The conversion may move or remove the element, so it is looked up again afterwards.
    TValue updated = *element;
    updated.assign(std::move(value));
    parent = path.parentIn(*this);
    element = parent ? TPath::follow(parent->array, path.last()) : nullptr;
    if (element)
        *element = std::move(updated);
    return element != nullptr;
}

TValue* TValue::addElementToStore(const TString& name, uint32_t& hint)
{
    if (array.flags().has(ArrayFlag::fixedSize))
        return array.writableValue(name, hint);
    TValue* element = array.writableOrAdded(name, hint);
    syncArrayDefined();
    return element;
}

void TValue::syncArrayDefined()
{
    if (isArray())
        markUndefined(array.isEmpty());
}
