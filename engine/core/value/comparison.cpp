#include "engine/core/value/operands.h"

#include <algorithm>

namespace {

bool bothAre(TValueType type, const TValue& left, const TValue& right)
{
    return left.type() == type && right.type() == type;
}

int compareTexts(const TValue& left, const TValue& right)
{
    if (left.isString() && right.isString())
        return left.asString().compare(right.asString());
    return left.toString().compare(right.toString());
}

// Names do not count.
bool haveEqualElements(const TArray& left, const TArray& right)
{
    const auto nesting = TNesting::ofArrays();
    return nesting && std::ranges::equal(left.values(), right.values(), &TValue::equals);
}

// Unrelated types are neither equal nor less, and undef is not even related to itself.
bool isEqual(const TValue& left, const TValue& right)
{
    if (left.isNumeric() && right.isNumeric())
        return asNumbers(left, right, std::equal_to());
    if (bothAre(TValueType::string, left, right))
        return left.asString().equals(right.asString());
    if (bothAre(TValueType::date, left, right))
        return left.asDate().equals(right.asDate());
    if (bothAre(TValueType::array, left, right))
        return haveEqualElements(left.asArray(), right.asArray());
    if (bothAre(TValueType::buffer, left, right))
        return left.asBuffer() == right.asBuffer();
    return eitherIs(TValueType::string, left, right) && compareTexts(left, right) == 0;
}

bool isLess(const TValue& left, const TValue& right)
{
    if (left.isNumeric() && right.isNumeric())
        return asNumbers(left, right, std::less());
    if (bothAre(TValueType::date, left, right))
        return left.asDate().isBefore(right.asDate());
    if (bothAre(TValueType::buffer, left, right))
        return std::ranges::lexicographical_compare(left.asBuffer(), right.asBuffer());
    return eitherIs(TValueType::string, left, right) && compareTexts(left, right) < 0;
}

bool testWithObjects(Operator code, TValue left, TValue right)
{
    if (const auto answer = resolveObjects(code, left, right))
        return answer->toBool();
    return code == Operator::equal ? isEqual(left, right) : isLess(left, right);
}

} // namespace

bool TValue::testEqual(const TValue& other) const
{
    if (mayRunScript(*this) || mayRunScript(other))
        return testWithObjects(Operator::equal, *this, other);
    return isEqual(*this, other);
}

bool TValue::testLess(const TValue& other) const
{
    if (mayRunScript(*this) || mayRunScript(other))
        return testWithObjects(Operator::less, *this, other);
    return isLess(*this, other);
}
