#include "bench/counters.h"

#include <csignal>
#include <stdexcept>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constinit thread_local int64_t allocations = 0;

} // namespace

// A program's own definitions take the place of the C library's in all its modules.
#pragma GCC visibility push(default)
extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) noexcept
{
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept
{
    ++allocations;
    return __libc_realloc(block, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    ++allocations;
    return __libc_memalign(alignment, size);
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

int64_t countSystemCalls(const std::function<void()>& work)
{
    const int64_t overhead = stopsOf([] {});
    if (stopsOf([] { getppid(); }) != overhead + 2)
        throw std::runtime_error("system calls cannot be counted");
    return (stopsOf(work) - overhead) / 2;
}

} // namespace bench
