#pragma once

#include "plugins/cuebridge/content.h"
#include "plugins/cuebridge/events.h"

#include <bitset>
#include <memory>
#include <string>

namespace cuebridge {

// One machine's script in its engine context. Its errors are shown to the user.
class CScript {
public:
    // Makes the engine context, with the host functions attached.
    bool open();
    // Compiles the file and runs its top level.
    bool start(const std::u16string& path);
    void close();
    bool isOpen() const { return engineContext != nullptr; }

    template <typename... Events>
    bool definesAny(Events... events) const
    {
        return (eventMask[static_cast<size_t>(events)] || ...);
    }

    // Calls an event function and answers its result: undef if the script does not define it, or if
    // it fails. The arguments are whatever a CContentView can be made of.
    template <typename... Arguments>
    CContent call(Event event, const Arguments&... arguments)
    {
        if (!definesAny(event))
            return {};

        // Several arguments travel as an array, which the engine only reads, so the stack will do.
        if constexpr (sizeof...(arguments) > 1) {
            const tContent elements[] = {CContentView::recordOf(arguments)...};
            return callScriptEvent(event, CContentView(elements));
        } else {
            return callScriptEvent(event, CContentView(arguments...));
        }
    }

    // A global variable of the script; undef if there is none.
    CContent global(const char16_t* name) const;

    bool isDebuggerOn() const { return debuggerOn; }
    void setDebugger(bool on);

    // The engine keeps no error for a call that the host refuses, so the next report needs this.
    void noteUnknownFunction(std::u16string_view name) { unknownFunction = name; }

private:
    struct tReleaseContext {
        void operator()(KVL_Context* context) const { KVL_ReleaseContext(context); }
    };

    CContent callScriptEvent(Event event, const CContentView& arguments);
    bool succeeds(int result);
    void reportError();

    std::u16string unknownFunction;
    std::bitset<eventCount> eventMask;
    bool debuggerOn = false;
    KVL_Object* contextObject = nullptr;
    std::unique_ptr<KVL_Context, tReleaseContext> engineContext;
};

} // namespace cuebridge
