#pragma once

#include "engine/core/io/engine_lock.h"

#include <mutex>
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

// The same under the engine's lock, for work that reads or changes anything that scripts share.
template <typename Work>
std::invoke_result_t<Work> locked(std::invoke_result_t<Work> failure, Work work) noexcept
{
    return guarded(failure, [&] {
        const std::lock_guard entered(TEngineLock::engine());
        return work();
    });
}

template <typename Work>
void locked(Work work) noexcept
{
    guarded([&] {
        const std::lock_guard entered(TEngineLock::engine());
        work();
    });
}

} // namespace Korvane::KorvaneExternal
