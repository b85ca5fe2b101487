#include "engine/core/value/byte_form.h"
#include "engine/core/value/operands.h"

namespace {

bool appendArrayText(TString& text, TArray array);

bool appendElementText(TString& text, const TValue& value)
{
    if (!value.isArray())
        return text.append(value.toString());
    const auto nesting = TNesting::ofArrays();
    return !nesting ||
           (text.append(u'(') && appendArrayText(text, value.asArray()) && text.append(u')'));
}

bool appendArrayText(TString& text, TArray array)
{
    const size_t start = text.length();
    for (const auto& [value, name] : array) {
        // Leading elements without any text get no comma either.
        if (text.length() > start && !text.append(u','))
            return false;
        if (!name.isEmpty() && !(text.append(name) && text.append(u':')))
            return false;
        if (!appendElementText(text, value))
            return false;
    }
    return true;
}

TString arrayText(const TArray& array)
{
    const auto nesting = TNesting::ofArrays();
    TString text;
    return nesting && appendArrayText(text, array) ? text : TString();
}

// The format with argument(digit) in the place of each "%" and digit.
template <typename Argument>
TString replacePlaceholders(std::u16string_view format, Argument argument)
{
    TString text;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%' || at + 1 == format.size())
            text.append(format[at]);
        else if (format[++at] == '%')
            text.append(u'%');
        else if (isAsciiDigit(format[at]))
            text.append(argument(format[at] - '0'));
    }
    return text;
}

} // namespace

TString TValue::toString() const
{
    switch (type()) {
    case TValueType::boolean:
    case TValueType::int32:
    case TValueType::uint32:
    case TValueType::int64:
        return TString::fromInt64(toInt64());
    case TValueType::real:
        return TString::fromDouble(asFloat());
    case TValueType::string:
        return string;
    case TValueType::date:
        return asDate().toString();
    case TValueType::object:
        return throughObject(*this, TValueType::string, &TValue::toString);
    case TValueType::array:
        return arrayText(array);
    case TValueType::buffer:
        return decodeText(buffer);
    default:
        return {};
    }
}

TString TValue::toDisplayString(std::u16string_view format) const
{
    if (format.empty() && !isArray())
        return toString();

    const TValue arguments = *this;
    TString pattern = format;
    const int32_t count = arguments.count();
    const auto textAt = [&](int32_t index) {
        if (index >= 0 && index < count)
            return arguments.element(index).value_or(TValue()).toString();
        return index == 0 ? arguments.toString() : TString();
    };

    const int32_t first = pattern.isEmpty() ? 1 : 0;
    if (pattern.isEmpty())
        pattern = textAt(0);
    return replacePlaceholders(pattern, [&](int32_t digit) { return textAt(first + digit - 1); });
}
