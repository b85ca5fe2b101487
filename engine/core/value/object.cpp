// Values that hold objects: their class names, and what they ask of the object.

#include "engine/core/immortal.h"
#include "engine/core/value/operands.h"

#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// Numbers the class names that values carry apart from an object. Zero is no name.
class TClassNames {
public:
    static TClassNames& instance()
    {
        static TImmortal<TClassNames> names;
        return *names;
    }

    uint32_t numberOf(std::u16string_view name)
    {
        const std::lock_guard lock(mutex);
        if (const auto known = numbers.find(name); known != numbers.end())
            return known->second;
        try {
            names.emplace_back(name);
            return numbers[names.back()] = static_cast<uint32_t>(names.size());
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

    TString nameOf(uint32_t number)
    {
        const std::lock_guard lock(mutex);
        return number <= names.size() ? TString(names[number - 1]) : TString();
    }

    void clear()
    {
        const std::lock_guard lock(mutex);
        numbers.clear();
        names = std::vector<std::u16string>();
    }

private:
    std::mutex mutex;
    std::vector<std::u16string> names;
    std::map<std::u16string, uint32_t, std::less<>> numbers;
};

// Gives the value to the object's default member, which may be that object again.
void handOver(TUnknownPointerT<TUnknown> object, const TValue& value)
{
    if (const auto nesting = TNesting::ofConversions(); nesting && object)
        object->setValue(value);
}

} // namespace

std::optional<TValue> askObject(const TValue& value, Operator code, const TValue& argument)
{
    if (!value.hasObject())
        return std::nullopt;
    const TUnknownPointerT<TUnknown> object = value.asObject();
    TValue answer;
    if (!object->callOperator(code, argument, answer))
        return std::nullopt;
    return answer;
}

TValue castHeldObject(const TValue& value, TValueType type)
{
    const TUnknownPointerT<TUnknown> object = value.asObject();
    const TValue sample = TValue::sample(type == TValueType::object ? TValueType::undef : type);
    TValue answer;
    if (object->callOperator(Operator::cast, sample, answer))
        return answer;
    return object->getValue();
}

TValue TValue::ofObject(TUnknown* held, bool strict, bool bound, std::u16string_view className)
{
    TValue value(held);
    value.setStrict(strict);
    value.setBit(boundBit, bound);
    if (!className.empty() && !(held && held->className() == className))
        value.header |= uint64_t{TClassNames::instance().numberOf(className)} << classNameShift;
    return value;
}

void TValue::forgetClassNames()
{
    TClassNames::instance().clear();
}

TString TValue::className() const
{
    if (const auto number = static_cast<uint32_t>(header >> classNameShift))
        return TClassNames::instance().nameOf(number);
    return hasObject() ? object->className() : TString();
}

TValue TValue::castObject(TValueType type) const
{
    return throughObject(*this, type, [](TValue cast) { return cast; });
}

void TValue::detach()
{
    if (!isShared())
        return;
    const uint64_t flags = header & (strictBit | undefinedBit | boundBit);
    const TUnknownPointerT<TUnknown> original = object;
    if (TValue clone = original->clone(); clone.hasObject()) {
        clone.header |= flags;
        *this = std::move(clone);
    }
}

void TValue::assignObject(TValue source)
{
    markUndefined(!source.isDefined());
    const TValue target = *this;
    if (askObject(target, Operator::assign, source))
        return;

    if (!source.isObject()) {
        handOver(target.object, source);
    } else if (!target.isBound() || target.className().equals(source.className())) {
        source.setStrict(true);
        source.setBit(boundBit, target.isBound());
        *this = std::move(source);
    } else if (source.hasObject()) {
        handOver(target.object, source.object);
    }
}

void TValue::setStrictObject(TValue plain)
{
    const TValue target = *this;
    if (!plain.isObject()) {
        handOver(target.object, plain);
    } else if (!isBound() || (plain.hasObject() && className().equals(plain.className()))) {
        plain.setBit(boundBit, isBound());
        replace(std::move(plain));
    } else if (plain.hasObject() && !askObject(target, Operator::assign, plain)) {
        handOver(target.object, plain);
    }
}
