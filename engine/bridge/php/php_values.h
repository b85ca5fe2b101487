#pragma once

#include "engine/bridge/php/php_runtime.h"
#include "engine/core/value/value.h"

#include <vector>

namespace Korvane {

// A script value as PHP gets it. Each unit of a text is one byte, and a text with a unit above 255
// is empty; a text ends at a zero. An int64 is a double, and a uint the int with the same bits.
class TValueSource final : public php::IValueSource {
public:
    explicit TValueSource(const TValue& value) : value(value) {}
    void writeTo(php::IValueWriter& out) const override;

private:
    const TValue& value;
};

// The arguments of a call as an array: undef is none, and any other value that is no array the
// only one.
class TArgumentSource final : public php::IValueSource {
public:
    explicit TArgumentSource(const TValue& arguments) : arguments(arguments) {}
    void writeTo(php::IValueWriter& out) const override;

private:
    const TValue& arguments;
};

// Makes a script value of what PHP tells. Strings are buffers. In an array the integer keys come
// first, with undef in the gaps; a key below 0, or far beyond the elements, becomes a name like
// the named keys, which follow in the order of their names.
class TValueBuilder final : public php::IValueWriter {
public:
    explicit TValueBuilder(TValue& target) : target(target) {}

    void writeNull() override { place({}); }
    void writeBool(bool value) override { place(TValue(value)); }
    void writeInteger(int64_t value) override;
    void writeDouble(double value) override { place(value); }
    void writeBytes(std::string_view bytes) override;
    void beginArray() override { levels.emplace_back(); }
    void writeIndex(int64_t key) override;
    void writeName(std::string_view key) override;
    void endArray() override;
    void writePhpValue(php::tPhpValue* value, php::tPhpClass* phpClass,
                       std::string_view className) override;

private:
    struct tLevel {
        TArray unnamed;
        std::vector<tNamedValue> named;
        int64_t index = -1;
        bool hasIndex = false;
        TString name;
        bool hasName = false;
    };

    void place(TValue value);

    TValue& target;
    std::vector<tLevel> levels;
};

// The script value of what the source tells.
TValue valueOf(const php::IValueSource& source);

} // namespace Korvane
