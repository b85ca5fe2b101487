#include "engine/bridge/php/php_values.h"

#include "engine/bridge/php/php_import.h"
#include "engine/core/encoding.h"
#include "engine/object/model/object.h"

#include <limits>

namespace Korvane {
namespace {

// Deeper arrays are null in PHP, and PHP's deeper arrays undef here.
constexpr int maxNesting = 256;
// An integer key further beyond the elements becomes a name, since the gap would fill with undef.
constexpr int64_t maxGap = 65536;

std::string_view upToZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

void writeObject(const TValue& value, php::IValueWriter& out)
{
    IObject* object = objectOf(value);
    // Ours give back the PHP value that they hold; others become PHP objects that stand for them.
    void* held = object ? object->queryInterface("IPhpResource") : nullptr;
    if (object && !held)
        held = object->queryInterface("IPhpObject");
    if (held)
        out.writePhpValue(static_cast<php::tPhpValue*>(held), nullptr, {});
    else
        out.writeNull();
}

void writeValue(const TValue& value, php::IValueWriter& out, int depth)
{
    switch (value.type()) {
    case TValueType::undef:
        return out.writeNull();
    case TValueType::boolean:
        return out.writeBool(value.asBool());
    case TValueType::int32:
        return out.writeInteger(value.asInt());
    // PHP has no unsigned numbers.
    case TValueType::uint32:
        return out.writeInteger(static_cast<int32_t>(value.asUInt()));
    case TValueType::int64:
    case TValueType::real:
        return out.writeDouble(value.toFloat());
    case TValueType::string:
        return out.writeBytes(upToZero(toMultibyte(value.asString())));
    case TValueType::date:
        return out.writeBytes(toMultibyte(value.toString()));
    case TValueType::buffer:
        return out.writeBytes(asText(value.asBuffer().bytes()));
    case TValueType::object:
        return writeObject(value, out);
    case TValueType::array:
        break;
    }
    if (depth == maxNesting)
        return out.writeNull();
    out.beginArray();
    const TArray& elements = value.asArray();
    for (uint32_t i = 0; i < elements.count(); ++i) {
        const tArrayElement element = elements[i];
        if (element.name.isEmpty())
            out.writeIndex(i);
        else
            out.writeName(toMultibyte(element.name));
        writeValue(element.value, out, depth + 1);
    }
    out.endArray();
}

} // namespace

void TValueSource::writeTo(php::IValueWriter& out) const
{
    writeValue(value, out, 0);
}

void TArgumentSource::writeTo(php::IValueWriter& out) const
{
    if (arguments.isArray())
        return writeValue(arguments, out, 0);
    out.beginArray();
    if (!arguments.isUndef()) {
        out.writeIndex(0);
        writeValue(arguments, out, 1);
    }
    out.endArray();
}

void TValueBuilder::writeInteger(int64_t value)
{
    const bool fitsInt = value >= std::numeric_limits<int32_t>::min() &&
                         value <= std::numeric_limits<int32_t>::max();
    place(fitsInt ? TValue(static_cast<int32_t>(value)) : TValue(value));
}

void TValueBuilder::writeBytes(std::string_view bytes)
{
    place(TBuffer(asBytes(bytes)));
}

void TValueBuilder::writeIndex(int64_t key)
{
    if (levels.empty())
        return;
    levels.back().index = key;
    levels.back().hasIndex = true;
}

void TValueBuilder::writeName(std::string_view key)
{
    if (levels.empty())
        return;
    levels.back().name = fromMultibyte(key);
    levels.back().hasName = true;
}

void TValueBuilder::endArray()
{
    if (levels.empty())
        return;
    tLevel level = std::move(levels.back());
    levels.pop_back();
    for (tNamedValue& element : level.named)
        level.unnamed.insertOrAssign(element.name, std::move(element.value));
    place(std::move(level.unnamed));
}

void TValueBuilder::writePhpValue(php::tPhpValue* value, php::tPhpClass* phpClass,
                                  std::string_view className)
{
    place(TImportPHP::wrap(value, phpClass, fromMultibyte(className)));
}

void TValueBuilder::place(TValue value)
{
    if (levels.empty()) {
        target = std::move(value);
        return;
    }
    tLevel& level = levels.back();
    const int64_t count = level.unnamed.count();
    const int64_t index = level.hasIndex ? level.index : count;
    if (std::exchange(level.hasName, false)) {
        level.named.push_back({std::move(value), std::exchange(level.name, {})});
    } else if (index < 0 || index > count + maxGap) {
        level.named.push_back({std::move(value), TString::fromInt64(index)});
    } else {
        while (level.unnamed.count() <= index)
            level.unnamed.append({});
        *level.unnamed.writableValue(static_cast<uint32_t>(index)) = std::move(value);
    }
    level.hasIndex = false;
}

TValue valueOf(const php::IValueSource& source)
{
    TValue value;
    TValueBuilder builder(value);
    source.writeTo(builder);
    return value;
}

} // namespace Korvane
