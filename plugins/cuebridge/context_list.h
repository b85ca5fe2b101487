#pragma once

#include "plugins/cuebridge/context.h"

#include <mutex>

// The contexts of all machines, and which of them a call is meant for. The host names one by its
// pluginContext; where it names none, the fallback serves: the first context that was entered.
namespace cuebridge {

struct tListedContext;

// The context of the export that runs on this thread. Null outside any export.
tBridgeContext* currentContext();

// Whether the host has ended the current context from inside a callback, while this export still
// runs in it. What the script was doing then stops, and calls the host no more.
bool currentContextEnded();

// Makes a context the current one for the length of an export.
class CEnteredContext {
public:
    // Enters the context that the host means. There is none if that one has ended.
    CEnteredContext();
    // Makes a new context, names it in the host's record and enters it.
    explicit CEnteredContext(tPluginHost& host);
    CEnteredContext(const CEnteredContext&) = delete;
    CEnteredContext& operator=(const CEnteredContext&) = delete;
    ~CEnteredContext();

    tBridgeContext* get() const;

    // Closes the script of a context that failed to start. The host may still name it.
    void abandon();
    // Stops the script. No export finds the context any more, and it goes once those that are
    // running in it are over.
    void end();

private:
    explicit CEnteredContext(tListedContext* entered);

    tListedContext* const entered;
    tListedContext* const previous;
};

// The context that the host means, for a caller on any thread. No context ends while this lives.
class CPinnedContext {
public:
    CPinnedContext();

    tBridgeContext* get() const { return context; }

private:
    std::unique_lock<std::mutex> lock;
    tBridgeContext* context = nullptr;
};

} // namespace cuebridge
