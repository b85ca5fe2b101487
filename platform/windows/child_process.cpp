#include "platform/child_process.h"

#include "platform/windows/native.h"

namespace platform {
namespace {

constexpr DWORD pipeBufferSize = 0x4000;
constexpr UINT terminatedExitCode = 1;

// The program's end is inheritable and blocks, as programs expect; ours is overlapped.
struct NamedPipe {
    NamedPipe(std::u16string_view prefix, bool toProgram)
    {
        const std::wstring name = LR"(\\.\pipe\)" + toWide(prefix) + (toProgram ? L"IN" : L"OUT") +
                                  std::to_wstring(GetCurrentThreadId());
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        theirs = adopt(CreateNamedPipeW(
            name.c_str(), toProgram ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND,
            PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES,
            pipeBufferSize, pipeBufferSize, 0, &inheritable));
        if (theirs.isOpen())
            ours = adopt(CreateFileW(name.c_str(), toProgram ? GENERIC_WRITE : GENERIC_READ,
                                     toProgram ? FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    }

    Handle theirs;
    Handle ours;
};

// Start-up information that lets a program inherit its standard handles and no others.
class Startup {
public:
    Startup(HANDLE input, HANDLE output) : handles{input, output}
    {
        info.StartupInfo.cb = sizeof info;
        info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        info.StartupInfo.hStdInput = input;
        info.StartupInfo.hStdOutput = output;
        info.StartupInfo.hStdError = output;

        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage.resize(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        info.lpAttributeList = list;
        prepared = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                             sizeof handles, nullptr, nullptr);
    }
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;
    ~Startup()
    {
        if (info.lpAttributeList)
            DeleteProcThreadAttributeList(info.lpAttributeList);
    }

    STARTUPINFOEXW info = {};
    bool prepared = false;

private:
    HANDLE handles[2];
    std::vector<std::byte> storage;
};

std::wstring environmentBlock(const std::vector<std::u16string>& variables)
{
    std::wstring block;
    for (const std::u16string& variable : variables)
        block += toWide(variable) + L'\0';
    return block + L'\0';
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const ChildOptions& options)
{
    NamedPipe output(options.pipeName, /*toProgram=*/false);
    NamedPipe input(options.pipeName, /*toProgram=*/true);
    if (!output.ours.isOpen() || !input.ours.isOpen())
        return nullptr;

    Startup startup(rawHandle(input.theirs.native()), rawHandle(output.theirs.native()));
    std::wstring commandLine = toWide(options.commandLine);
    std::wstring environment = environmentBlock(options.environment);
    const std::wstring folder = toWide(options.folder);
    std::unique_ptr<ChildProcess> child(new ChildProcess);

    constexpr DWORD flags =
        CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP | EXTENDED_STARTUPINFO_PRESENT;
    PROCESS_INFORMATION started;
    if (!startup.prepared ||
        !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                        environment.data(), folder.empty() ? nullptr : folder.c_str(),
                        &startup.info.StartupInfo, &started))
        return nullptr;

    CloseHandle(started.hThread);
    child->id = started.dwProcessId;
    child->process = adopt(started.hProcess);
    child->input = std::move(input.ours);
    child->output = std::move(output.ours);
    return child;
}

ChildProcess::~ChildProcess()
{
    if (!waitForExit(0))
        TerminateProcess(rawHandle(process.native()), terminatedExitCode);
}

bool ChildProcess::waitForExit(uint32_t timeoutMs)
{
    if (id != 0 && WaitForSingleObject(rawHandle(process.native()), timeoutMs) == WAIT_OBJECT_0)
        id = 0;
    return id == 0;
}

void ChildProcess::interrupt()
{
    if (!waitForExit(0))
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, id);
}

} // namespace platform
