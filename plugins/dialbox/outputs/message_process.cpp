#include "plugins/dialbox/outputs/message_process.h"

#include "platform/environment.h"

namespace dialbox {
namespace {

constexpr uint32_t writeTimeoutMs = 500;

// How long the program gets to notice its closed input, and then to heed an interrupt.
// After that it is terminated.
constexpr uint32_t timeToLeaveMs = 150;
constexpr uint32_t timeToObeyMs = 50;

// The host's other variables are none of the program's business.
constexpr std::u16string_view passedVariables[] = {u"ALLUSERSPROFILE",
                                                   u"COMMONPROGRAMFILES",
                                                   u"PROGRAMFILES",
                                                   u"PATH",
                                                   u"PATHEXT",
                                                   u"OS",
                                                   u"COMPUTERNAME",
                                                   u"COMSPEC",
                                                   u"HOMEDRIVE",
                                                   u"SYSTEMDRIVE",
                                                   u"SYSTEMROOT",
                                                   u"TEMP",
                                                   u"TMP",
                                                   u"WINDIR"};

std::vector<std::u16string> childEnvironment()
{
    std::vector<std::u16string> entries;
    for (const std::u16string_view name : passedVariables) {
        if (const auto value = platform::environmentVariable(name))
            entries.push_back(std::u16string(name) + u'=' + *value);
    }
    entries.emplace_back(u"X_C64_MODEM=YES");
    return entries;
}

} // namespace

CMessageProcess::CMessageProcess(IStreamSend& receiver, std::u16string commandLine,
                                 std::u16string folder)
    : CBufferedStream(receiver), childCommandLine(std::move(commandLine)), folder(std::move(folder))
{}

CMessageProcess::~CMessageProcess()
{
    if (!child)
        return;

    child->input.close();
    child->output.close();
    if (!child->waitForExit(timeToLeaveMs)) {
        child->interrupt();
        child->waitForExit(timeToObeyMs);
    }
}

StreamState CMessageProcess::poll()
{
    if (!child) {
        child = platform::ChildProcess::start({.commandLine = childCommandLine,
                                               .folder = folder,
                                               .environment = childEnvironment(),
                                               .pipeName = u"modem"});
        return child ? StreamState::open : StreamState::ended;
    }

    flush();
    const platform::IoResult read = child->output.read(inputBuffer, 0);
    if (read.status == platform::IoStatus::failed)
        return StreamState::ended;
    if (read.done())
        deliver(read.count);
    return StreamState::open;
}

// What the program does not take in time is dropped, or every poll would wait for it again.
void CMessageProcess::flush()
{
    if (outputBuffer.empty())
        return;
    if (!child->input.write(outputBuffer, writeTimeoutMs).done())
        child->input.cancel();
    outputBuffer.clear();
}

} // namespace dialbox
