// Values as bytes: bare for buffers, and behind a type byte when serialised. Integers and dates are
// big-endian, but floats, counts and lengths are little-endian.

#include "engine/core/value/byte_form.h"

#include "engine/core/encoding.h"
#include "engine/core/value/operands.h"

#include <cstring>

namespace {

constexpr uint32_t datePadding = 3;

void writeText(TByteWriter& writer, std::u16string_view text)
{
    writer.bytes(asBytes(utf16Mark));
    writer.bytes(asBytes(text));
}

void writeDate(TByteWriter& writer, const TDateTime& date, std::endian order)
{
    writer.number(date.day(), order);
    writer.number(date.time(), order);
    writer.little(date.zone());
    writer.zeros(datePadding);
}

void writeElements(TByteWriter& writer, TArray array, std::endian order);

void writeBare(TByteWriter& writer, const TValue& value, std::endian order = std::endian::big)
{
    switch (value.type()) {
    case TValueType::undef:
        return;
    case TValueType::boolean:
        return writer.byte(value.asBool());
    case TValueType::int32:
    case TValueType::uint32:
        return writer.number(value.asUInt(), order);
    case TValueType::int64:
        return writer.number(value.asInt64(), order);
    case TValueType::real:
        return writer.little(value.asFloat());
    case TValueType::string:
        return writeText(writer, value.asString());
    case TValueType::date:
        return writeDate(writer, value.asDate(), order);
    case TValueType::array:
        // The order that was asked for holds for the outermost array only.
        return writeElements(writer, value.asArray(), std::endian::big);
    case TValueType::object:
    case TValueType::buffer:
        return writer.bytes(value.toBuffer());
    }
}

void writeElements(TByteWriter& writer, TArray array, std::endian order)
{
    const auto nesting = TNesting::ofArrays();
    for (uint32_t index = 0; nesting && writer.ok() && index < array.count(); ++index)
        writeBare(writer, array[index].value, order);
}

template <typename Write>
TBuffer collect(Write write)
{
    TBuffer bytes;
    TByteWriter writer(bytes);
    write(writer);
    return writer.ok() ? bytes : TBuffer();
}

void writeCountedText(TByteWriter& writer, std::u16string_view text)
{
    const size_t size = text.empty() ? 0 : utf16Mark.size() + asBytes(text).size();
    writer.little(static_cast<uint32_t>(size));
    if (!text.empty())
        writeText(writer, text);
}

void writeTyped(TByteWriter& writer, const TValue& value);

void writeTypedArray(TByteWriter& writer, const TArray& array)
{
    const auto nesting = TNesting::ofArrays();
    if (!nesting)
        return writer.little(TValueType::undef);

    writer.little(TValueType::array);
    writer.little(array.count());
    for (uint32_t index = 0; writer.ok() && index < array.count(); ++index) {
        writeTyped(writer, array[index].name);
        writeTyped(writer, array[index].value);
    }
}

void writeTyped(TByteWriter& writer, const TValue& value)
{
    if (value.isArray())
        return writeTypedArray(writer, value.asArray());

    writer.little(value.type());
    if (value.isString())
        return writeCountedText(writer, value.asString());
    if (value.isObject())
        return writeCountedText(writer, value.className());
    if (value.isBuffer())
        writer.little(static_cast<uint32_t>(value.asBuffer().size()));
    writeBare(writer, value);
}

std::span<const uint8_t> readCounted(TByteReader& reader)
{
    return reader.bytes(reader.little<uint32_t>());
}

TValue readTyped(TByteReader& reader);

// After a failure, the elements that were complete.
TArray readArray(TByteReader& reader)
{
    const auto nesting = TNesting::ofArrays();
    if (!nesting)
        reader.fail();

    TArray array;
    for (auto left = reader.little<uint32_t>(); left > 0 && reader.ok(); --left) {
        TString name = readTyped(reader).toString();
        TValue value = readTyped(reader);
        if (reader.ok() && !array.append(std::move(value), std::move(name)))
            reader.fail();
    }
    return array;
}

TValue readTyped(TByteReader& reader)
{
    // A byte that names no type is skipped. The end of the input reads as undef.
    for (;;) {
        switch (reader.little<TValueType>()) {
        case TValueType::undef:
            return {};
        case TValueType::boolean:
            return reader.byte() != 0;
        case TValueType::int32:
            return reader.big<int32_t>();
        case TValueType::uint32:
            return reader.big<uint32_t>();
        case TValueType::int64:
            return reader.big<int64_t>();
        case TValueType::real:
            return reader.little<double>();
        case TValueType::string:
            return decodeText(readCounted(reader));
        case TValueType::date:
            return readDate(reader);
        case TValueType::object:
            return TValue::ofObject(nullptr, false, false, decodeText(readCounted(reader)));
        case TValueType::array:
            return readArray(reader);
        case TValueType::buffer:
            return TBuffer(readCounted(reader));
        }
    }
}

} // namespace

TDateTime readDate(TByteReader& reader)
{
    const TDateTime date{reader.big<uint32_t>(), reader.big<uint32_t>(), reader.little<DateZone>()};
    reader.skip(datePadding);
    return reader.ok() ? date : TDateTime();
}

TString decodeText(std::span<const uint8_t> bytes)
{
    std::string_view raw = asText(bytes);
    if (raw.starts_with(utf16Mark)) {
        raw.remove_prefix(utf16Mark.size());
        TString text;
        if (text.setLength(raw.size() / sizeof(char16_t)) && !text.isEmpty())
            std::memcpy(text.writableText(), raw.data(), asBytes(text.view()).size());
        return text;
    }
    if (raw.starts_with(utf8Mark) && raw.size() > utf8Mark.size())
        return utf8ToUtf16(raw.substr(utf8Mark.size())).value_or(TString());
    return fromMultibyte(raw.substr(0, raw.find('\0')));
}

TBuffer TValue::toBuffer() const
{
    if (isBuffer())
        return buffer;
    if (isObject())
        return throughObject(*this, TValueType::buffer, &TValue::toBuffer);
    return collect([this](TByteWriter& writer) { writeBare(writer, *this); });
}

TBuffer TValue::pack(bool networkOrder) const
{
    return collect([&](TByteWriter& writer) {
        writeElements(writer, toArray().value_or(TArray()),
                      networkOrder ? std::endian::big : std::endian::little);
    });
}

bool TValue::serialize(TBuffer& out) const
{
    const size_t start = out.size();
    TByteWriter writer(out);
    writeTyped(writer, *this);
    if (!writer.ok())
        out.erase(start);
    return writer.ok();
}

int32_t TValue::deserialize(const TBuffer& in, int32_t offset)
{
    if (offset < 0)
        return -1;
    TByteReader reader(in);
    reader.skip(static_cast<uint32_t>(offset));
    *this = readTyped(reader);
    return reader.ok() ? static_cast<int32_t>(reader.position()) - offset : -1;
}
