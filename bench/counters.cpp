#include "bench/counters.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <malloc.h>
#include <stdexcept>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constinit thread_local int64_t allocations = 0;
// The bytes of the blocks that this thread has been handed and has not given back, and the most
// that they have come to since the peak was last reset.
constinit thread_local int64_t bytesInUse = 0;
constinit thread_local int64_t peakBytesInUse = 0;

void noteTaken(void* block)
{
    if (block) {
        bytesInUse += static_cast<int64_t>(malloc_usable_size(block));
        peakBytesInUse = std::max(peakBytesInUse, bytesInUse);
    }
}

void noteGivenBack(void* block)
{
    if (block)
        bytesInUse -= static_cast<int64_t>(malloc_usable_size(block));
}

} // namespace

// A program's own definitions take the place of the C library's in all its modules.
#pragma GCC visibility push(default)
extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) noexcept
{
    ++allocations;
    void* block = __libc_malloc(size);
    noteTaken(block);
    return block;
}

void* calloc(size_t count, size_t size) noexcept
{
    ++allocations;
    void* block = __libc_calloc(count, size);
    noteTaken(block);
    return block;
}

// Counts as the exchange of the old block for the new one. That is what it costs for a large block,
// which the C library maps by itself and grows by remapping its pages, not by copying them.
void* realloc(void* block, size_t size) noexcept
{
    ++allocations;
    const int64_t before = block ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
    void* resized = __libc_realloc(block, size);
    if (resized || size == 0) {
        bytesInUse -= before;
        noteTaken(resized);
    }
    return resized;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    ++allocations;
    void* block = __libc_memalign(alignment, size);
    noteTaken(block);
    return block;
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept
{
    ++allocations;
    *block = __libc_memalign(alignment, size);
    noteTaken(*block);
    return *block ? 0 : ENOMEM;
}

void free(void* block) noexcept
{
    noteGivenBack(block);
    __libc_free(block);
}
}
#pragma GCC visibility pop

namespace bench {
namespace {

int64_t allocationsOf(const std::function<void()>& work)
{
    const int64_t before = allocations;
    work();
    return allocations - before;
}

// A traced process stops on its way into each system call, and on its way out.
int64_t stopsOf(const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 && raise(SIGSTOP) == 0)
            work();
        _exit(0);
    }

    int64_t stops = 0;
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        if (stops++ > 0 && WSTOPSIG(status) != SIGTRAP)
            kill(child, SIGKILL);
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    }
    if (stops == 0 || status != 0)
        throw std::runtime_error("the work cannot be traced");
    return stops;
}

} // namespace

int64_t countAllocations(const std::function<void()>& work)
{
    if (allocationsOf([] { operator delete(operator new(1)); }) != 1)
        throw std::runtime_error("allocations cannot be counted");
    return allocationsOf(work);
}

tHeapUse measureHeapUse(const std::function<void()>& work, const std::function<void()>& settle)
{
    const int64_t probed = bytesInUse;
    void* probe = operator new(1);
    const bool counts = bytesInUse > probed;
    operator delete(probe);
    if (!counts)
        throw std::runtime_error("the heap's use cannot be measured");

    const int64_t before = bytesInUse;
    peakBytesInUse = before;
    work();
    const int64_t peak = peakBytesInUse;
    if (settle)
        settle();
    return {.held = bytesInUse - before, .peak = peak - before};
}

int64_t countSystemCalls(const std::function<void()>& work)
{
    const int64_t overhead = stopsOf([] {});
    if (stopsOf([] { getppid(); }) != overhead + 2)
        throw std::runtime_error("system calls cannot be counted");
    return (stopsOf(work) - overhead) / 2;
}

} // namespace bench
