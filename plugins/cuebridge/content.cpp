/*
 * Reads the engine's values and makes new ones. Conversions work on a copy, so the value that a
 * script passed in keeps its type.
 */
#include "plugins/cuebridge/content.h"

#include "platform/encoding.h"
#include "plugins/cuebridge/host.h"

namespace cuebridge {

int32_t CContentView::toInt() const
{
    return isInt() ? value() : CContent::converted(*this, kvlInt).value();
}

uint32_t CContentView::toUInt() const
{
    // The bits are kept as they are: -1 becomes 0xFFFFFFFF.
    return isNumber() ? value() : CContent::converted(*this, kvlUInt).value();
}

double CContentView::toFloat() const
{
    return CContent::converted(*this, kvlFloat).record().data.real;
}

std::span<const uint8_t> CContentView::bytes() const
{
    // The span points into the content itself and must not outlive it.
    if (!isBuffer())
        return {};
    return {content.data.buffer.bytes, content.data.buffer.count};
}

std::u16string_view CContentView::text() const
{
    return isString() && content.data.text ? content.data.text : u"";
}

CContent CContent::copyOf(const CContentView& source)
{
    CContent copy;
    KVL_CopyContent(copy.receiver(), &source.record());
    return copy;
}

CContent CContent::converted(const CContentView& source, int tag)
{
    CContent copy = copyOf(source);
    // The engine converts in place, hence the copy.
    KVL_ConvertVariant(tag, copy.receiver());
    return copy;
}

CContent CContent::buffer(std::span<const uint8_t> bytes)
{
    CContent copy;
    KVL_InsertBuffer(copy.receiver(), bytes.data(),
                     bytes.size() <= maxBufferSize ? static_cast<int>(bytes.size()) : 0);
    return copy;
}

CContent CContent::hostText(const char* text)
{
    // Null counts as empty text. The limit is applied to the host's bytes, before they are
    // converted.
    const std::string_view bytes = text ? text : "";
    CContent copy;
    KVL_InsertString(copy.receiver(), platform::fromAnsi(bytes.substr(0, maxTextLength)).c_str());
    return copy;
}

} // namespace cuebridge
