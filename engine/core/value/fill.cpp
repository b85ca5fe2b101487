#include "engine/core/value/operands.h"

#include <algorithm>

namespace {

// Stores the source's values in the first elements, adds the rest and cuts off what is left over.
class TFiller {
public:
    explicit TFiller(TArray target)
        : array(std::move(target)), prototype(array.newElement()), oldCount(array.count()),
          typed(array.flags().has(ArrayFlag::typedElements)),
          fixed(array.flags().has(ArrayFlag::fixedSize))
    {}

    bool takeElements(const TArray& source, int32_t size)
    {
        if (!fixed && !array.reserve(source.count()))
            return false;
        for (uint32_t index = 0; index < source.count() && (!fixed || index < oldCount); ++index) {
            const auto& [value, name] = source[index];
            if (!(index < oldCount ? overwrite(index, value) && array.setName(index, name)
                                   : append(value, name)))
                return false;
        }
        return cutTo(std::max<int64_t>(size, source.count()));
    }

    bool takeScalar(const TValue& source, int32_t size)
    {
        if (oldCount == 0)
            return fixed || append(source);
        return overwrite(0, source) && (typed || array.setName(0, {})) &&
               cutTo(size < 0 ? 1 : size);
    }

    bool reserve(int32_t size) { return size < 0 || array.reserve(static_cast<uint32_t>(size)); }

    bool pad(const TValue& source, int32_t size, const TValue::Generator& generator)
    {
        if (!generator && !source.isArray())
            return padWith(source, size);
        while (int64_t{array.count()} < size) {
            TValue made;
            if (generator ? !generator(made) || !append(made)
                          : !(source.isArray() ? array.append(prototype) : append(source)))
                return false;
        }
        return true;
    }

    TArray result() { return std::move(array); }

private:
    // Each element that is added is the same.
    bool padWith(const TValue& source, int32_t size)
    {
        TValue element = prototype;
        store(element, source);
        while (int64_t{array.count()} < size) {
            TValue copy = element;
            if (!array.appendInRoom(copy) && !array.append(std::move(copy)))
                return false;
        }
        return true;
    }

    bool overwrite(uint32_t index, const TValue& value)
    {
        TValue* element = array.writableValue(index);
        if (element)
            store(*element, value);
        return element != nullptr;
    }

    bool append(const TValue& value, TString name = {})
    {
        TValue element = prototype;
        store(element, value);
        return array.append(std::move(element), std::move(name));
    }

    void store(TValue& element, const TValue& value) const
    {
        if (typed)
            element.assign(value);
        else
            element = value;
    }

    bool cutTo(int64_t length)
    {
        return fixed || length >= oldCount ||
               array.removeRange(static_cast<uint32_t>(length), array.count());
    }

    TArray array;
    const TValue prototype;
    const uint32_t oldCount;
    const bool typed;
    const bool fixed;
};

} // namespace

bool TValue::fill(const TValue& source, int32_t size, const Generator& generator)
{
    TValue content = source;
    if (!generator)
        castIfObject(content, TValueType::array);
    if (!isArray() && isStrict()) {
        assign(std::move(content));
        return true;
    }

    TArray target = isArray() ? array : TArray();
    if (target.flags().isEmpty() && content.isArray() && size <= content.count()) {
        replace(content.array);
        return true;
    }

    // The filling is done on the side, where script code that it runs cannot get at it.
    TFiller filler(std::move(target));
    if (!filler.reserve(size) || !(content.isArray() ? filler.takeElements(content.array, size)
                                                     : filler.takeScalar(content, size)))
        return false;
    const bool complete = filler.pad(content, size, generator);
    replace(filler.result());
    return complete;
}
