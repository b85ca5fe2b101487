/*
 * Starts a program with its three standard streams tied to files in a folder, then waits for it
 * and returns its exit code and texts. The exit code is set only once the process has been reaped,
 * and both finish() and the destructor go by it.
 */
#include "tests/support/posix/command.h"

#include "tests/support/wait_until.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

Command::Command(const std::vector<std::string>& arguments, std::string_view input)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Files rather than pipes, so that neither side ever waits for the other.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto redirect = [&](int descriptor, const std::string& path, int flags) {
        // The mode can be 0 because the files are written beforehand and nothing is created here.
        posix_spawn_file_actions_addopen(&actions, descriptor, path.c_str(), flags, 0);
    };
    redirect(STDIN_FILENO, folder.write("input", input), O_RDONLY);
    redirect(STDOUT_FILENO, folder.write("output", {}), O_WRONLY);
    redirect(STDERR_FILENO, folder.write("errors", {}), O_WRONLY);

    const int error = posix_spawnp(&process, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments.front());
}

Command::~Command()
{
    // After reaping, the process number may belong to another program, so it must not be
    // signalled.
    if (!exitCode) {
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
}

CommandResult Command::finish()
{
    if (!exitCode) {
        int status = 0;
        if (!waitUntil([&] { return waitpid(process, &status, WNOHANG) > 0; }, 4 * patienceMs))
            throw std::runtime_error("the command does not end: " + errors());
        // Follows the shell: a program ended by signal 9 gives 137.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return {*exitCode, output(), errors()};
}

} // namespace support
