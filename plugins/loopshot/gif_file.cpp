/*
 * Turns pictures into palette indices and appends the GIF writer's answers to the file, keeping
 * both in step: an answer that does not go in whole is taken back, and the writer is told that its
 * frame is lost.
 */
#include "plugins/loopshot/gif_file.h"

#include "plugins/common/export_guard.h"

namespace loopshot {

CGifFile::CGifFile(std::u16string_view path, const tPalette& palette, const tGifOptions& options)
    : file(path, platform::forReplacing), palette(palette), writer(palette, options)
{
    file.write(writer.writeHeader());
}

CGifFile::~CGifFile()
{
    plugin::guarded([this] {
        // Where the last frame does not fit, the trailer may.
        if (!writeWhole(writer.finish()))
            writeWhole(writer.finish(false));
        file.truncate();
        // The constructor's header came before any picture and gives the size as 0 by 0. This one
        // has the same length, so it replaces just those bytes.
        if (file.seek(0))
            file.write(writer.writeHeader());
    });
    file.sync();
}

bool CGifFile::accepts(const plugin::tPicture& picture) const
{
    return writer.accepts(picture.width, picture.height);
}

void CGifFile::append(const plugin::tPicture& picture)
{
    convertToIndices(picture, palette, indexed);
    if (!writeWhole(writer.addPicture(indexed)))
        writer.forgetFrame();
}

bool CGifFile::writeWhole(std::span<const uint8_t> bytes)
{
    const auto end = file.position();
    if (file.write(bytes))
        return true;
    if (end)
        file.seek(*end);
    return false;
}

} // namespace loopshot
