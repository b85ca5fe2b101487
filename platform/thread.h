#pragma once

// For a thread_local on a path that has to be fast. Where threads have their own block of memory
// from the start, such a variable is one load away instead of a call into the loader. The block
// has room to spare for libraries that are loaded later, so keep these few and small.
#if defined(__ELF__)
#define PLATFORM_FAST_THREAD_LOCAL [[gnu::tls_model("initial-exec")]]
#else
#define PLATFORM_FAST_THREAD_LOCAL
#endif

#include <cstdint>

namespace platform {

// Makes every running thread of the process pass a full memory barrier before it returns, so that
// a thread which only keeps the compiler from reordering its store and its load still sees what
// the caller wrote before, or the caller sees its store. It is slow; false if the system cannot
// do it, in which case both sides need a barrier of their own.
bool processBarrier();

// Whether processBarrier() works here. The first call finds out; later ones cost a load.
bool hasProcessBarrier();

// Calls `atEnd(value)` on a thread that ends, for the value that the thread has armed it with. Once
// the hook is gone it calls nothing, so a module that is unloaded while its threads live leaves
// nothing behind to be called.
class TThreadEndHook {
public:
    explicit TThreadEndHook(void (*atEnd)(void* value));
    TThreadEndHook(const TThreadEndHook&) = delete;
    TThreadEndHook& operator=(const TThreadEndHook&) = delete;
    ~TThreadEndHook();

    // For the calling thread, with a value that is not null. False if the system cannot call it
    // back, which is so on Windows for now.
    bool arm(void* value);

private:
    uintptr_t key = 0;
    bool isValid = false;
};

} // namespace platform
