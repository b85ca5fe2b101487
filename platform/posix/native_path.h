#pragma once

#include <string>
#include <string_view>

namespace platform {

// The bytes that the system takes for a path. One that holds a zero unit becomes the empty path,
// which names nothing.
std::string toNativePath(std::u16string_view path);

// The path that toNativePath() turns back into exactly these bytes.
std::u16string fromNativePath(std::string_view bytes);

} // namespace platform
