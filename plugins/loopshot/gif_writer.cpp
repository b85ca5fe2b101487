/*
 * Builds the bytes of an animated GIF and leaves storing them to the caller. Each new picture is
 * compared with `previous`, the one on screen. If rows differ, the held frame is encoded from
 * `previous` with its delay, now known, and only then does the new picture take its place, with
 * the changed rows as the next held frame. Times are counted in pictures taken and become
 * hundredths of a second through the clock. The caller has to ask `accepts` before `addPicture`,
 * because rows are compared and cut out by the stored width.
 */
#include "plugins/loopshot/gif_writer.h"

#include "engine/core/byte_order.h"
#include "engine/core/encoding.h"
#include "plugins/loopshot/lzw.h"

#include <algorithm>
#include <cstring>

namespace loopshot {
namespace {

constexpr uint8_t extensionIntroducer = 0x21;
constexpr uint8_t graphicControlLabel = 0xF9;
constexpr uint8_t applicationLabel = 0xFF;
constexpr uint8_t imageSeparator = 0x2C;
constexpr uint8_t blockTerminator = 0x00;
constexpr uint8_t trailer = 0x3B;
constexpr size_t maxSubBlockSize = 255;

// The low three bits are 3, which stands for 2^(3 + 1) = 16 entries, so the header has to go on
// with exactly that many colours of three bytes.
constexpr uint8_t globalTableOf16Colours = 0xF3;
constexpr uint8_t loopCountId = 0x01;

// The flags of a graphic control extension.
constexpr uint8_t leaveInPlace = 0x04;
constexpr uint8_t restoreBackground = 0x08;
constexpr uint8_t hasTransparency = 0x01;

// Each piece is preceded by its size: 600 bytes become pieces of 255, 255 and 90. Empty data
// writes nothing, since a size of 0 would already be the terminator, which is left to the caller.
void writeSubBlocks(TByteWriter& writer, std::span<const uint8_t> data)
{
    while (const size_t size = std::min(data.size(), maxSubBlockSize)) {
        writer.byte(static_cast<uint8_t>(size));
        writer.bytes(data.first(size));
        data = data.subspan(size);
    }
}

void writeExtension(TByteWriter& writer, uint8_t label,
                    std::initializer_list<std::span<const uint8_t>> fields)
{
    writer.byte(extensionIntroducer);
    writer.byte(label);
    for (const auto field : fields)
        writeSubBlocks(writer, field);
    writer.byte(blockTerminator);
}

} // namespace

CGifWriter::CGifWriter(const tPalette& palette, const tGifOptions& options)
    : palette(palette), options(options)
{}

bool CGifWriter::accepts(uint32_t width, uint32_t height) const
{
    // Until the first picture is taken, any size whose sides fit the format's 16-bit fields will
    // do. After that the size is fixed.
    if (previous.indices.empty())
        return width >= 1 && width <= UINT16_MAX && height >= 1 && height <= UINT16_MAX;
    return width == previous.width && height == previous.height;
}

TBuffer CGifWriter::writeHeader() const
{
    TBuffer output;
    TByteWriter writer(output);
    writer.bytes(asBytes("GIF89a"));
    writer.little(previous.width);
    writer.little(previous.height);
    writer.byte(globalTableOf16Colours);
    writer.zeros(2); // The background colour and the pixel aspect.

    for (const uint32_t colour : palette) {
        for (const int shift : {16, 8, 0})
            writer.byte(static_cast<uint8_t>(colour >> shift));
    }

    uint8_t looping[3] = {loopCountId};
    // The count follows the id with its low byte first, so 10 repetitions give the bytes 1, 10, 0.
    storeLittle(&looping[1], options.loopCount);
    writeExtension(writer, applicationLabel, {asBytes("NETSCAPE2.0"), looping});
    return output;
}

TBuffer CGifWriter::addPicture(const tIndexedPicture& picture)
{
    TBuffer output;
    const uint64_t now = position++;
    if (previous.indices.empty()) {
        previous = picture;
        held = wholePicture();
        heldFrom = now;
        return output;
    }

    const auto frame = prepareFrame(picture);
    if (!frame) {
        // A time that one delay cannot hold goes on in a pause.
        if (options.clock.hundredthsAt(position) - options.clock.hundredthsAt(heldFrom) >
            UINT16_MAX) {
            // The test looks one picture ahead, so the delay written here still fits. With 4
            // hundredths a picture, a frame held from 0 is written at picture 16383 with 65532, as
            // one more would make 65536. The pause then repaints one pixel in the colour it
            // already has.
            encodeHeld(now, output);
            held = tFrame{.top = 0, .width = 1, .height = 1};
            heldFrom = now;
        }
        return output;
    }

    // This has to come before `previous` is replaced, as the held frame's pixels are read from
    // there.
    encodeHeld(now, output);
    previous = picture;
    held = frame;
    heldFrom = now;
    return output;
}

void CGifWriter::forgetFrame()
{
    // The file still shows the picture before the lost frame, so the rows that changed since the
    // lost one would not be enough. If a frame shown from 10 is lost when picture 14 arrives,
    // picture 14 is held whole and from 10.
    held = wholePicture();
    heldFrom = lastFrameFrom;
}

TBuffer CGifWriter::finish(bool withLastFrame)
{
    TBuffer output;
    // Nothing is held if no picture came. The held frame is not cleared, so the caller can ask
    // again without it after a failed write.
    if (withLastFrame && held)
        encodeHeld(position, output);
    output.append(trailer);
    return output;
}

// The rows that have to be drawn again, or nothing for an unchanged picture.
std::optional<CGifWriter::tFrame> CGifWriter::prepareFrame(const tIndexedPicture& picture) const
{
    const std::span<const uint8_t> indices = picture.indices;
    const size_t width = picture.width;

    // A transparent frame is wiped before the next, which leaves nothing to build on.
    if (options.transparentIndex)
        return tFrame{0, picture.width, picture.height};

    const auto unchanged = [&](size_t row) {
        return std::memcmp(&indices[row * width], &previous.indices[row * width], width) == 0;
    };
    size_t top = 0;
    size_t end = picture.height;
    while (top < end && unchanged(top))
        ++top;
    if (top == end)
        return std::nullopt;
    // This needs no lower bound: the row at `top` is known to differ and stops it. If rows 5 and 9
    // changed, `top` is 5 and `end` is 10, which makes a frame of 5 rows.
    while (unchanged(end - 1))
        --end;

    // A lone changed pixel takes all the rows below it along: more than needed, but the same image.
    if (end - top == 1) {
        size_t changedPixels = 0;
        for (size_t i = top * width; i < end * width; ++i)
            changedPixels += indices[i] != previous.indices[i];
        if (changedPixels == 1)
            end = picture.height;
    }
    return tFrame{static_cast<uint16_t>(top), picture.width, static_cast<uint16_t>(end - top)};
}

CGifWriter::tFrame CGifWriter::wholePicture() const
{
    return {0, previous.width, previous.height};
}

// Subtracting rounded times, not rounding each difference, keeps the sum exact. At 60 pictures a
// second and a step of 1, the times 0, 2, 3, 5 give delays of 2, 1 and 2.
uint16_t CGifWriter::delayBetween(uint64_t from, uint64_t until) const
{
    // Only a frame lost to a full disk after a long pause makes a time that is cut.
    const uint64_t time = options.clock.hundredthsAt(until) - options.clock.hundredthsAt(from);
    return static_cast<uint16_t>(std::min<uint64_t>(time, UINT16_MAX));
}

void CGifWriter::encodeHeld(uint64_t until, TBuffer& output)
{
    encodeFrame(*held, delayBetween(heldFrom, until), output);
    lastFrameFrom = heldFrom;
}

// The frame's pixels are those of the picture on screen.
void CGifWriter::encodeFrame(const tFrame& frame, uint16_t frameDelay, TBuffer& output) const
{
    TByteWriter writer(output);

    uint8_t control[4];
    control[0] = options.transparentIndex ? restoreBackground | hasTransparency : leaveInPlace;
    storeLittle(&control[1], frameDelay);
    control[3] = options.transparentIndex.value_or(0);
    writeExtension(writer, graphicControlLabel, {control});

    writer.byte(imageSeparator);
    writer.little<uint16_t>(0);
    writer.little(frame.top);
    writer.little(frame.width);
    writer.little(frame.height);
    writer.byte(0); // No colour table of its own, not interlaced.

    // One unbroken run of indices is enough because a frame is either as wide as the picture or a
    // single pixel.
    const auto indices =
        std::span(previous.indices)
            .subspan(size_t{frame.top} * previous.width, size_t{frame.width} * frame.height);
    writer.byte(lzwMinimumCodeSize);
    writeSubBlocks(writer, lzwCompress(indices));
    writer.byte(blockTerminator);
}

} // namespace loopshot
