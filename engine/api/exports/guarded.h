#pragma once

#include <type_traits>

// The engine throws nothing itself, but the standard library does when memory runs out. That must
// not reach a caller that is written in C.
namespace Korvane::KorvaneExternal {

template <typename Work>
std::invoke_result_t<Work> guarded(std::invoke_result_t<Work> failure, Work work) noexcept
{
    try {
        return work();
    } catch (...) {
        return failure;
    }
}

template <typename Work>
void guarded(Work work) noexcept
{
    try {
        work();
    } catch (...) {
    }
}

} // namespace Korvane::KorvaneExternal
