#include "platform/file.h"

#include <algorithm>
#include <new>

namespace platform {
namespace {

constexpr uint8_t endOfText = 0x1A;

std::vector<uint8_t> withCarriageReturns(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> stored;
    stored.reserve(bytes.size() + std::ranges::count(bytes, '\n'));
    for (const uint8_t byte : bytes) {
        if (byte == '\n')
            stored.push_back('\r');
        stored.push_back(byte);
    }
    return stored;
}

// The size on record is only a hint: files grow, and those of /proc have none.
std::optional<std::vector<uint8_t>> readToEnd(File& file, size_t expectedSize, size_t limit)
{
    constexpr size_t laterStep = 65536;
    std::vector<uint8_t> content;
    for (size_t step = expectedSize + 1; content.size() <= limit; step = laterStep) {
        const size_t held = content.size();
        content.resize(held + step);
        const auto count = file.read(std::span(content).subspan(held));
        if (!count)
            break;
        content.resize(held + *count);
        if (*count < step && content.size() <= limit)
            return content;
    }
    return std::nullopt;
}

} // namespace

std::optional<size_t> File::read(std::span<uint8_t> into)
{
    if (!isOpen())
        return std::nullopt;
    return text ? readText(into) : readBinary(into);
}

std::optional<size_t> File::readBinary(std::span<uint8_t> into)
{
    size_t filled = 0;
    while (filled < into.size()) {
        const auto count = readSome(into.subspan(filled));
        if (!count)
            return std::nullopt;
        if (*count == 0)
            break;
        filled += *count;
    }
    return filled;
}

std::optional<size_t> File::readText(std::span<uint8_t> into)
{
    constexpr size_t largestFetch = 65536;
    size_t filled = 0;
    for (bool atEnd = false; filled < into.size() && !atEnd;) {
        // One byte more than is delivered, to see what follows a CR.
        const size_t wanted = std::min(into.size() - filled, largestFetch) + 1;
        if (const size_t held = heldBack.size(); held < wanted) {
            heldBack.resize(wanted);
            const auto count = readBinary(std::span(heldBack).subspan(held));
            heldBack.resize(held + count.value_or(0));
            if (!count)
                return std::nullopt;
            atEnd = heldBack.size() < wanted;
        }

        const size_t usable = heldBack.size() - (atEnd ? 0 : 1);
        size_t used = 0;
        for (; used < usable && filled < into.size(); ++used) {
            if (heldBack[used] == endOfText) {
                atEnd = true;
                break;
            }
            if (heldBack[used] == '\r' && used + 1 < heldBack.size() && heldBack[used + 1] == '\n')
                ++used;
            into[filled++] = heldBack[used];
        }
        heldBack.erase(heldBack.begin(), heldBack.begin() + used);
    }
    return filled;
}

bool File::write(std::span<const uint8_t> bytes)
{
    if (!text)
        return handle.write(bytes, waitForever).done();

    if (const auto offset = heldBack.empty() ? std::nullopt : position())
        seek(*offset);
    return handle.write(withCarriageReturns(bytes), waitForever).done();
}

bool File::seek(uint64_t offset)
{
    if (!seekStored(offset))
        return false;
    heldBack.clear();
    return true;
}

std::optional<uint64_t> File::position() const
{
    const auto offset = storedPosition();
    return offset ? std::optional(*offset - std::min<uint64_t>(*offset, heldBack.size())) : offset;
}

bool isFile(std::u16string_view path)
{
    const auto status = fileStatus(path);
    return status && status->kind != FileKind::folder;
}

bool isFolder(std::u16string_view path)
{
    const auto status = fileStatus(path);
    return status && status->kind == FileKind::folder;
}

std::optional<std::vector<uint8_t>> readFile(std::u16string_view path, size_t limit)
{
    // Asked before opening, which would block on a pipe.
    const auto status = fileStatus(path);
    if (!status || status->kind != FileKind::regular || status->size > limit ||
        status->size >= PTRDIFF_MAX)
        return std::nullopt;

    try {
        File file(path, forReading);
        return readToEnd(file, static_cast<size_t>(status->size), limit);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace platform
