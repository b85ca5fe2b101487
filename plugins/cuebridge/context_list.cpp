#include "plugins/cuebridge/context_list.h"

#include "engine/core/scope_guard.h"
#include "platform/thread.h"
#include "plugins/cuebridge/host.h"

#include <atomic>
#include <optional>

namespace cuebridge {

struct tListedContext : tBridgeContext {
    // The host knows a context by this number. An address could come round again, and let a stale
    // pluginContext reach another machine's script.
    uintptr_t number = 0;
    tListedContext* next = nullptr;
    int runningExports = 0;
    bool ended = false;
};

namespace {

// The engine may call back into this module after the module's destructors have run, so none of
// these has one. Only the emulation thread changes the list, and so may read it without the lock.
std::mutex listLock;
tListedContext* firstContext = nullptr;
uintptr_t lastNumber = 0;
std::atomic<tListedContext*> fallbackContext = nullptr;
PLATFORM_FAST_THREAD_LOCAL constinit thread_local tListedContext* current = nullptr;

std::optional<void*> contextName()
{
    void* name = nullptr;
    return askContextName(name) ? std::optional(name) : std::nullopt;
}

tListedContext* findContext(std::optional<void*> name)
{
    if (!name)
        return fallbackContext;
    tListedContext* context = firstContext;
    while (context && context->number != reinterpret_cast<uintptr_t>(*name))
        context = context->next;
    return context;
}

tListedContext* selectContext()
{
    tListedContext* context = findContext(contextName());
    if (!fallbackContext && context && context->script.isOpen())
        fallbackContext = context;
    return context;
}

tListedContext* addContext(tPluginHost& host)
{
    auto* context = new tListedContext;
    context->number = ++lastNumber;
    host.pluginContext = reinterpret_cast<void*>(context->number);

    const std::lock_guard lock(listLock);
    context->next = std::exchange(firstContext, context);
    if (!fallbackContext)
        fallbackContext = context;
    return context;
}

void resignAsFallback(tListedContext* context)
{
    fallbackContext.compare_exchange_strong(context, nullptr);
}

void unlist(tListedContext* context)
{
    const std::lock_guard lock(listLock);
    resignAsFallback(context);
    tListedContext** link = &firstContext;
    while (*link != context)
        link = &(*link)->next;
    *link = context->next;
}

// A host does not deinitialise what has refused to start, so those contexts go with the module.
const TScopeExit freeAbandonedContexts([] {
    for (tListedContext** link = &firstContext; *link;) {
        if ((*link)->script.isOpen())
            link = &(*link)->next;
        else
            delete std::exchange(*link, (*link)->next);
    }
});

} // namespace

tBridgeContext* currentContext()
{
    return current;
}

bool currentContextEnded()
{
    return current && current->ended;
}

CEnteredContext::CEnteredContext() : CEnteredContext(selectContext()) {}

CEnteredContext::CEnteredContext(tPluginHost& host) : CEnteredContext(addContext(host)) {}

CEnteredContext::CEnteredContext(tListedContext* entered)
    : entered(entered), previous(std::exchange(current, entered))
{
    if (entered)
        ++entered->runningExports;
}

CEnteredContext::~CEnteredContext()
{
    current = previous;
    if (entered && --entered->runningExports == 0 && entered->ended)
        delete entered;
}

tBridgeContext* CEnteredContext::get() const
{
    return entered;
}

void CEnteredContext::abandon()
{
    entered->script.close();
    resignAsFallback(entered);
}

void CEnteredContext::end()
{
    entered->script.close();
    if (!std::exchange(entered->ended, true))
        unlist(entered);
}

CPinnedContext::CPinnedContext()
{
    const auto name = contextName();
    lock = std::unique_lock(listLock);
    context = findContext(name);
}

} // namespace cuebridge
