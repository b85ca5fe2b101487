#include "platform/child_process.h"

#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/native_path.h"
#include "platform/posix/spawner.h"

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::u16string_view blanks = u" \t";

// Counts and removes the given units at the front of a text.
size_t skip(std::u16string_view& text, std::u16string_view units)
{
    const size_t count = std::min(text.size(), text.find_first_not_of(units));
    text.remove_prefix(count);
    return count;
}

// Removes one word from the line, by the rules of the Windows C runtime. Quotes group. In an
// argument, unlike in the program's name, backslashes before a quote count half and an odd one
// makes it literal, as does doubling it inside quotes.
std::u16string takeWord(std::u16string_view& line, bool isArgument)
{
    std::u16string word;
    for (bool quoted = false;; line.remove_prefix(1)) {
        const size_t backslashes = isArgument ? skip(line, u"\\") : 0;
        const bool atQuote = line.starts_with(u'"');
        word.append(atQuote ? backslashes / 2 : backslashes, u'\\');
        if (line.empty() || (!quoted && blanks.find(line.front()) != blanks.npos))
            return word;

        if (!atQuote || backslashes % 2 == 1) {
            word += line.front();
        } else if (isArgument && quoted && line.starts_with(u"\"\"")) {
            word += u'"';
            line.remove_prefix(1);
        } else {
            quoted = !quoted;
        }
    }
}

// The path is made absolute, since the program starts in another folder.
std::string locateProgram(std::u16string_view name)
{
    const std::string path = toNativePath(fullPath(name));
    struct stat status;
    const bool isHere = stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                        access(path.c_str(), X_OK) == 0;
    return isHere || !folderOf(name).empty() ? path : toUtf8(name);
}

std::vector<std::string> splitCommandLine(std::u16string_view line)
{
    std::vector<std::string> words = {locateProgram(takeWord(line, /*isArgument=*/false))};
    for (skip(line, blanks); !line.empty(); skip(line, blanks))
        words.push_back(toUtf8(takeWord(line, /*isArgument=*/true)));
    return words;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const ChildOptions& options)
{
    std::optional<Pipe> input = createPipe(PipeEnd::write);
    std::optional<Pipe> output = createPipe(PipeEnd::read);
    if (!input || !output)
        return nullptr;

    const std::vector<std::string> arguments = splitCommandLine(options.commandLine);
    std::vector<std::string> variables;
    for (const std::u16string& variable : options.environment)
        variables.push_back(toUtf8(variable));
    const Spawner spawner(descriptorOf(input->readEnd.native()),
                          descriptorOf(output->writeEnd.native()), toNativePath(options.folder));

    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->id = spawner.spawn(textArray(arguments).data(), textArray(variables).data());
    if (child->id == 0)
        return nullptr;
    child->input = std::move(input->writeEnd);
    child->output = std::move(output->readEnd);
    return child;
}

ChildProcess::~ChildProcess()
{
    if (waitForExit(0))
        return;

    // The program may have left its group. One that we have no right to kill is not waited for.
    const auto program = static_cast<pid_t>(id);
    kill(-program, SIGKILL);
    if (kill(program, SIGKILL) == 0)
        reap(program);
}

bool ChildProcess::waitForExit(uint32_t timeoutMs)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);

    // A failure means that the host has collected the program, or lets the system do that.
    while (id != 0 && waitpid(static_cast<pid_t>(id), nullptr, WNOHANG) == 0) {
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    id = 0;
    return true;
}

void ChildProcess::interrupt()
{
    if (!waitForExit(0))
        kill(-static_cast<pid_t>(id), SIGINT);
}

} // namespace platform
