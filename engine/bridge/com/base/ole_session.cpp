#include "engine/bridge/com/base/ole_session.h"

// Documented, but in no header. Unlike DllMain it also knows while other modules are detached.
extern "C" BOOLEAN NTAPI RtlDllShutdownInProgress();

namespace Korvane {

bool isProcessEnding()
{
    return RtlDllShutdownInProgress();
}

void TOleSession::start()
{
    oleResult = OleInitialize(nullptr);
    thread = GetCurrentThreadId();
}

TOleSession::~TOleSession()
{
    // On another thread it would undo an initialisation of the host's.
    if (SUCCEEDED(oleResult) && thread == GetCurrentThreadId() && !isProcessEnding())
        OleUninitialize();
}

} // namespace Korvane
