#pragma once

#include "engine/core/value/value.h"
#include "tests/engine/core/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using Type = TValueType;

// Such as "strict int 5", "int 0 undefined" or "[int 1, a: string x]".
inline std::string show(const TValue& value)
{
    std::string text = narrow(value.typeName());
    if (value.isArray()) {
        text.clear();
        for (const auto& [element, name] : value.asArray())
            text += ", " + (name.isEmpty() ? "" : narrow(name) + ": ") + show(element);
        text = "[" + text.erase(0, 2) + "]";
    } else if (!value.isUndef() && !value.isObject()) {
        text += " " + (value.isBuffer() ? toHex(value.asBuffer()) : narrow(value.toString()));
    }
    return (value.isStrict() ? "strict " : "") + text +
           (value.isMarkedUndefined() ? " undefined" : "");
}

inline std::string show(const std::optional<TValue>& value)
{
    return value ? show(*value) : "none";
}

// One row of a table: a result, and how it should show.
struct tShown {
    TValue actual;
    const char* expected;
    int line = __builtin_LINE();
};

inline void expectAll(std::initializer_list<tShown> rows)
{
    for (const tShown& row : rows)
        EXPECT_EQ(show(row.actual), row.expected) << "in line " << row.line;
}

template <typename... Elements>
TValue list(Elements... elements)
{
    TArray array;
    (array.append(std::move(elements)), ...);
    return array;
}

inline TValue named(const char16_t* name, TValue value)
{
    TArray array;
    array.insertOrAssign(name, std::move(value));
    return array;
}

// The value inside that many arrays.
inline TValue nested(TValue value, int levels)
{
    while (levels-- > 0)
        value = list(std::move(value));
    return value;
}

inline TValue date(const char16_t* text)
{
    return TDateTime::parse(text);
}

inline TValue strict(TValue value)
{
    value.setStrict(true);
    return value;
}

// An object with the default member and the operators that a test gives it.
struct TProbe : TUnknown {
    explicit TProbe(TValue content = {}, TString name = u"Probe")
        : content(std::move(content)), name(std::move(name))
    {}

    TString className() const override { return name; }
    TValue getValue() override { return content; }

    bool setValue(const TValue& value) override
    {
        content.assign(value);
        return true;
    }

    bool callOperator(Operator code, const TValue& argument, TValue& answer) override
    {
        if (!operators.contains(code))
            return false;
        answer = operators[code](argument);
        return true;
    }

    TValue content;
    TString name;
    std::map<Operator, std::function<TValue(const TValue& argument)>> operators;
};

inline TValue probe(TValue content = {}, TString name = u"Probe")
{
    return makeUnknown<TProbe>(std::move(content), std::move(name));
}

inline TProbe& probeOf(const TValue& value)
{
    return static_cast<TProbe&>(*value.asObject());
}

inline TValue answering(Operator code, std::function<TValue(const TValue&)> answer)
{
    TValue object = probe();
    probeOf(object).operators[code] = std::move(answer);
    return object;
}
