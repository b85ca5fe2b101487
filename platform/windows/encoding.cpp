#include "platform/encoding.h"

#include "platform/windows/native.h"

namespace platform {

std::u16string fromAnsi(std::string_view bytes)
{
    const auto convert = [&](std::wstring& into) {
        return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                   into.data(), static_cast<int>(into.size()));
    };
    // Without room the call only counts.
    std::wstring text;
    text.resize(convert(text));
    convert(text);
    return fromWide(text);
}

std::string toAnsi(std::u16string_view text)
{
    // A look-alike could turn a harmless character into a quote or a separator.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const std::wstring wide = toWide(text);
    const auto convert = [&](std::string& into) {
        return WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()),
                                   into.data(), static_cast<int>(into.size()), nullptr, nullptr);
    };
    std::string bytes;
    bytes.resize(convert(bytes));
    convert(bytes);
    return bytes;
}

} // namespace platform
