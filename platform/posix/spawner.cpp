#include "platform/posix/spawner.h"

#include "platform/posix/descriptor.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

std::vector<char*> textArray(const std::vector<std::string>& texts)
{
    std::vector<char*> array;
    for (const std::string& text : texts)
        array.push_back(const_cast<char*>(text.c_str()));
    array.push_back(nullptr);
    return array;
}

Spawner::Spawner(int input, int output, const std::string& folder)
{
    sigset_t signals;
    posix_spawnattr_init(&attributes);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_init(&actions);
    prepared =
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        (folder.empty() || posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0);
}

Spawner::~Spawner()
{
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

pid_t Spawner::spawn(char* const* arguments, char* const* environment) const
{
    pid_t process = 0;
    if (!prepared ||
        posix_spawnp(&process, arguments[0], &actions, &attributes, arguments, environment) != 0)
        return 0;
    return process;
}

void reap(pid_t process)
{
    uninterrupted([&] { return waitpid(process, nullptr, 0); });
}

} // namespace platform
