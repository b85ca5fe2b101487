#include "engine/language/source/source_file.h"

#include "engine/core/encoding.h"
#include "platform/encoding.h"
#include "platform/file.h"

#include <cstring>

namespace Korvane {
namespace {

constexpr std::string_view utf16Mark = "\xFF\xFE";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

std::u16string fromUtf16(std::string_view bytes)
{
    std::u16string text(bytes.size() / sizeof(char16_t), 0);
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return text;
}

std::u16string decode(std::string_view bytes)
{
    if (bytes.starts_with(utf16Mark))
        return fromUtf16(bytes.substr(utf16Mark.size()));

    // The mark counts only if something follows it.
    const bool isUtf8 = bytes.size() > utf8Mark.size() && bytes.starts_with(utf8Mark);
    bytes = bytes.substr(0, bytes.find('\0'));
    return isUtf8 ? platform::fromUtf8(bytes.substr(utf8Mark.size())) : platform::fromAnsi(bytes);
}

} // namespace

std::optional<TString> readTextFile(std::u16string_view path)
{
    const auto bytes = platform::readFile(path);
    if (!bytes)
        return std::nullopt;
    const std::u16string decoded = decode(asText(*bytes));
    TString text(decoded);
    if (text.length() != decoded.size())
        return std::nullopt;
    return text;
}

} // namespace Korvane
