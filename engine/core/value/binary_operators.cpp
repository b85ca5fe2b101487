#include "engine/core/value/operands.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Integers are calculated as unsigned numbers, which wrap.
template <typename Operation>
TValue wrapping(const TValue& left, const TValue& right, Operation operation)
{
    return asNumbers(left, right, [operation]<typename Number>(Number a, Number b) -> TValue {
        if constexpr (std::is_integral_v<Number>) {
            using Unsigned = std::make_unsigned_t<Number>;
            return static_cast<Number>(operation(Unsigned(a), Unsigned(b)));
        } else {
            return operation(a, b);
        }
    });
}

template <typename Operation>
TValue bitwise(const TValue& left, const TValue& right, Operation operation)
{
    return asIntegers(left, right, [operation](auto a, auto b) { return TValue(operation(a, b)); });
}

// The one division that would overflow, and stop the process.
template <typename Integer>
bool isMinimumByMinusOne(Integer a, Integer b)
{
    return std::is_signed_v<Integer> && a == std::numeric_limits<Integer>::min() &&
           b == static_cast<Integer>(-1);
}

// A quotient is an integer only where that loses nothing.
TValue divide(const TValue& left, const TValue& right)
{
    if (eitherIs(TValueType::real, left, right))
        return left.toFloat() / right.toFloat();
    return asIntegers(left, right, [divisor = right.toFloat()](auto a, auto b) -> TValue {
        const double exact = static_cast<double>(a) / divisor;
        if (b != 0 && !isMinimumByMinusOne(a, b) && static_cast<double>(a / b) == exact)
            return a / b;
        return exact;
    });
}

TValue modulo(const TValue& left, const TValue& right)
{
    return asIntegers(left, right, [](auto a, auto b) -> TValue {
        if (b == 0)
            return {};
        return isMinimumByMinusOne(a, b) ? 0 : a % b;
    });
}

bool isFloatPower(const TValue& left, const TValue& right)
{
    return eitherIs(TValueType::real, left, right) || eitherIs(TValueType::int64, left, right);
}

TValue power(const TValue& left, const TValue& right)
{
    const double base = left.toFloat();
    if (isFloatPower(left, right))
        return std::pow(base, right.toFloat());
    return truncateTo<int32_t>(std::pow(base, static_cast<double>(right.toInt())));
}

bool isShift(Operator code)
{
    return code == Operator::shiftLeft || code == Operator::shiftRight;
}

TValue shiftInt64(Operator code, int64_t number, uint8_t count)
{
    constexpr uint8_t lastBit = 63;
    if (code == Operator::shiftRight)
        return number >> std::min(count, lastBit);
    return count > lastBit ? 0 : number << count;
}

template <typename Integer>
TValue shift32(Operator code, Integer number, uint32_t count)
{
    return code == Operator::shiftRight ? number >> count % 32 : number << count % 32;
}

// The type is int64, int or else uint.
TValue shiftAs(TValueType type, Operator code, const TValue& left, const TValue& right)
{
    if (type == TValueType::int64) {
        const int64_t number = left.toInt64();
        return shiftInt64(code, number, static_cast<uint8_t>(right.toInt64()));
    }
    if (type == TValueType::int32) {
        const int32_t number = left.toInt();
        return shift32(code, number, static_cast<uint32_t>(right.toInt()));
    }
    const uint32_t number = left.toUInt();
    return shift32(code, number, right.toUInt());
}

// Flattened, since numbers of mixed types are as common in scripts as those that have inline paths.
[[gnu::flatten]] TValue calculateNumbers(Operator code, const TValue& left, const TValue& right)
{
    switch (code) {
    case Operator::plus:
        return wrapping(left, right, std::plus());
    case Operator::minus:
        return wrapping(left, right, std::minus());
    case Operator::mul:
        return wrapping(left, right, std::multiplies());
    case Operator::div:
        return divide(left, right);
    case Operator::pow:
        return power(left, right);
    case Operator::mod:
        return modulo(left, right);
    case Operator::bitOr:
        return bitwise(left, right, std::bit_or());
    case Operator::bitAnd:
        return bitwise(left, right, std::bit_and());
    case Operator::bitXor:
        return bitwise(left, right, std::bit_xor());
    default:
        return shiftAs(left.type(), code, left, right);
    }
}

bool isDateAndSeconds(const TValue& date, const TValue& seconds)
{
    return date.type() == TValueType::date && seconds.isNumeric() && !seconds.isBool();
}

// The text of a value, without a block of its own where the value is a string or an int.
class TTextOf {
public:
    explicit TTextOf(const TValue& value)
    {
        if (value.isString()) {
            text = value.asString();
        } else if (value.isInt()) {
            char narrow[longestInt];
            char* const end = std::to_chars(narrow, std::end(narrow), value.asInt()).ptr;
            text = {digits, std::copy(narrow, end, digits)};
        } else {
            converted = value.toString();
            text = converted;
        }
    }

    TTextOf(const TTextOf&) = delete;
    TTextOf& operator=(const TTextOf&) = delete;

    std::u16string_view view() const { return text; }

private:
    static constexpr size_t longestInt = std::size("-2147483648");

    char16_t digits[longestInt];
    TString converted;
    std::u16string_view text;
};

TString joinTexts(const TValue& left, const TValue& right)
{
    const TTextOf head(left);
    return TString::concatenate(head.view(), TTextOf(right).view());
}

// For operands that leave nothing to objects or to the elements of an array.
TValue calculatePlain(Operator code, const TValue& left, const TValue& right)
{
    // Powers and shifts make numbers of whatever they are given.
    if ((left.isNumeric() && right.isNumeric()) || code == Operator::pow || isShift(code))
        return calculateNumbers(code, left, right);
    if (code != Operator::plus && code != Operator::minus)
        return {};

    // A number minus a date is the same as the date minus the number.
    const int64_t sign = code == Operator::plus ? 1 : -1;
    if (isDateAndSeconds(left, right))
        return left.asDate().addSeconds(sign * right.toInt());
    if (isDateAndSeconds(right, left))
        return right.asDate().addSeconds(sign * left.toInt());

    if (code == Operator::plus && left.isBuffer() && right.isBuffer())
        return left.asBuffer() + right.asBuffer();
    if (code == Operator::plus && eitherIs(TValueType::string, left, right))
        return joinTexts(left, right);
    return {};
}

TValue calculateAny(Operator code, const TValue& left, const TValue& right);

// Where the right operand has run out of elements, it takes part as a whole.
TValue calculateElements(Operator code, const TArray& left, const TValue& right)
{
    const auto nesting = TNesting::ofArrays();
    if (!nesting)
        return calculateAny(code, {}, right);

    const auto paired = static_cast<uint32_t>(right.count());
    return mapElements(left, [&](const TValue& element, uint32_t index) {
        return calculateAny(code, element,
                            index < paired ? right.element(index).value_or(TValue()) : right);
    });
}

// The left operand alone decides the type of a shift, unless both are objects.
TValue shiftWithObjects(Operator code, TValue left, TValue right)
{
    if (auto answer = askObject(left, code, right))
        return std::move(*answer);

    const bool bothObjects = left.isObject() && right.hasObject();
    castIfObject(left, TValueType::object);
    TValueType type = left.type();
    if (bothObjects) {
        castIfObject(right, type);
        if (type != TValueType::int64 && (right.type() == TValueType::int64 || right.isInt()))
            type = right.type();
    }
    if (type == TValueType::array)
        return calculateElements(code, left.asArray(), right);
    return shiftAs(type, code, left, right);
}

TValue calculateWithObjects(Operator code, TValue left, TValue right)
{
    if (auto answer = resolveObjects(code, left, right))
        return std::move(*answer);
    if (left.isArray() && !(code == Operator::pow && isFloatPower(left, right)))
        return calculateElements(code, left.asArray(), right);
    return calculatePlain(code, left, right);
}

TValue calculateAny(Operator code, const TValue& left, const TValue& right)
{
    if (!mayRunScript(left) && !mayRunScript(right))
        return calculatePlain(code, left, right);
    return isShift(code) ? shiftWithObjects(code, left, right)
                         : calculateWithObjects(code, left, right);
}

} // namespace

TValue TValue::calculate(Operator binary, const TValue& left, const TValue& right)
{
    if (left.isNumeric() && right.isNumeric())
        return calculateNumbers(binary, left, right);
    return calculateAny(binary, left, right);
}

TValue& TValue::operator+=(const TValue& other)
{
    if (isString() && !mayRunScript(other))
        string.append(TTextOf(other).view());
    else if (isBuffer() && other.isBuffer())
        buffer.append(other.buffer);
    else
        return *this = plus(*this, other);
    header &= ~(strictBit | undefinedBit);
    return *this;
}
