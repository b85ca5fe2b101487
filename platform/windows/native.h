#pragma once

#include "platform/handle.h"

#include <string>
#include <string_view>
#include <windows.h>

// Between our types and the system's.
namespace platform {

inline HANDLE rawHandle(NativeHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

inline Handle adopt(HANDLE handle)
{
    return {reinterpret_cast<NativeHandle>(handle), Ownership::owned};
}

inline std::wstring toWide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

inline std::u16string fromWide(std::wstring_view text)
{
    return {text.begin(), text.end()};
}

// A path that holds a zero unit becomes the empty one, which names nothing.
std::wstring toNativePath(std::u16string_view path);

// A handle that serves only to ask about a file or folder, following links.
Handle openForQuery(std::u16string_view path);

// Whether a search has found a symbolic link or a junction.
bool describesLink(const WIN32_FIND_DATAW& found);

// Fetches the text of a call (buffer, room) that answers its length, or no less than the room when
// that is too small. Empty on failure.
template <typename Query>
std::u16string queryText(Query query)
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = query(text.data(), static_cast<DWORD>(text.size()));
        if (length < text.size())
            return fromWide({text.data(), length});
        text.resize(size_t{length} * 2);
    }
}

} // namespace platform
