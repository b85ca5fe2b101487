#pragma once

namespace Korvane {

// A thread of the engine's own that runs code of a script.
class IScriptWorker {
public:
    // Ends the running call with Error::stopped, and waits for the thread as far as that can be.
    virtual void halt() = 0;

protected:
    virtual ~IScriptWorker() = default;
};

} // namespace Korvane
