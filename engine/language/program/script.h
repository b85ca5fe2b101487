#pragma once

#include "engine/language/program/class.h"
#include "engine/language/runtime/script_worker.h"
#include "engine/object/model/global.h"

#include <mutex>

namespace Korvane {

class TObjectScriptGlobal;

// All that has been compiled for a global object since it was made or last reset. Code that is
// running keeps its script alive, so a reset never pulls the tree from under it: the contexts that
// run it count themselves here, and a script that is let go of while one runs keeps itself until
// the last has ended.
class TScript : public std::enable_shared_from_this<TScript> {
public:
    explicit TScript(TObjectScriptGlobal& global);
    ~TScript();

    IGlobal& global() const;
    TObjectScriptGlobal& globalObject() const { return owner; }
    TExpClass& globalClass() const { return *classes.front(); }

    // An empty class, which belongs to the script. The name is the whole dotted path.
    TExpClass& newClass(TString name, const tSourcePos& position);

    // In the order of the `using` statements.
    const std::vector<TClassPointer>& usedClasses() const { return used; }
    void addUsing(IClass& named);

    // Any thread may call this. The worker is not kept alive.
    void addWorker(std::weak_ptr<IScriptWorker> worker);

    // Changes whenever a name may have come to mean something else.
    uint32_t generation() const { return namesChanged; }
    void noteNewNames() { ++namesChanged; }

    // Only the thread that holds the lock calls these. The last end may be that of the script.
    void contextStarted() { ++runningContexts; }
    void contextEnded()
    {
        if (--runningContexts == 0 && keptWhileRunning) [[unlikely]]
            letGoOfSelf();
    }
    // What the owner does with its reference to the script, under the lock.
    static void letGo(std::shared_ptr<TScript> script);

    // Stops the script's workers and its code that runs on this thread, and releases its variables.
    void stop();
    // From now on the script's objects refuse every use. `keptGlobal` is for code that still runs.
    void end(TObjectPointer keptGlobal);

private:
    friend class TExpClass;

    TObjectScript& newClassObject(TExpClass& type);
    void addGlobalInstance(TObjectScript& instance);
    void fitGlobalTables();
    void haltWorkers();
    [[gnu::cold]] void letGoOfSelf();

    TObjectScriptGlobal& owner;
    TObjectPointer keptOwner;
    std::vector<std::shared_ptr<TExpClass>> classes;
    std::vector<TUnknownPointerT<TObjectScript>> classObjects;
    // Objects of the class "global" that a host has made. Their tables grow with the class.
    std::vector<TUnknownLinkPointerT<TObjectScript>> globalInstances;
    std::vector<TClassPointer> used;
    std::mutex workersLock;
    std::vector<std::weak_ptr<IScriptWorker>> workers;
    uint32_t namesChanged = 0;
    uint32_t runningContexts = 0;
    std::shared_ptr<TScript> keptWhileRunning;
};

} // namespace Korvane
