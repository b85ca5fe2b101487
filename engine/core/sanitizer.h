#pragma once

// Whether AddressSanitizer watches this build. Code that would hide misuse from it, such as a pool
// of recycled blocks, steps aside then. GCC tells by a macro, clang only by a feature test.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif
#else
inline constexpr bool underAddressSanitizer = false;
#endif
