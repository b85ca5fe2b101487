#pragma once

#include "platform/handle.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ChildOptions {
    // The program and its arguments, quoted as on Windows. No shell reads it. A relative program is
    // looked for from our own current folder, and a bare name after that along our PATH.
    std::u16string_view commandLine;
    // Where the program starts; empty for the current folder.
    std::u16string_view folder;
    // All of its variables, each as NAME=value.
    std::vector<std::u16string> environment;
    // Where pipes have names, theirs are this, "IN" or "OUT", and the number of the calling thread.
    std::u16string_view pipeName;
};

// A program of ours, in a process group of its own. It inherits nothing but its standard handles,
// which are pipes to us. If it still runs when this object goes, it is terminated.
class ChildProcess {
public:
    // Null when the program cannot be started.
    static std::unique_ptr<ChildProcess> start(const ChildOptions& options);

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Answers whether the program has ended.
    bool waitForExit(uint32_t timeoutMs);

    // Asks the group to stop, as a key on its console would.
    void interrupt();

    // Leads to its standard input.
    Handle input;
    // Comes from its standard output and error.
    Handle output;

private:
    ChildProcess() = default;

    // 0 once the program is known to have ended, since the number may then be given to another.
    uint32_t id = 0;
    // Used where the system has handles to processes.
    Handle process;
};

} // namespace platform
