#pragma once

#include <spawn.h>
#include <string>
#include <vector>

namespace platform {

// The array of C texts that the system takes for arguments and variables. It points into `texts`.
std::vector<char*> textArray(const std::vector<std::string>& texts);

// Starts a program that takes nothing of the host with it: it has a process group of its own,
// default signal handling, and no descriptors but the three that it is given.
class Spawner {
public:
    // `output` also receives the errors. An empty folder stands for the current one.
    Spawner(int input, int output, const std::string& folder = {});
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;
    ~Spawner();

    // The first argument is the program; a bare name is looked for along our PATH. Answers the
    // process, or 0. This allocates nothing, so the child of a fork may call it.
    pid_t spawn(char* const* arguments, char* const* environment) const;

private:
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool prepared = false;
};

// Waits for a child of ours to end and removes its remains.
void reap(pid_t process);

} // namespace platform
