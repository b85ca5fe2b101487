/*
 * Owns the classes and class objects compiled for one global object, and takes them apart in
 * stages. stop() ends the running code and empties the variables, end() cuts the classes off from
 * the script, and letGo() lets a script with running contexts hold itself until the last one
 * finishes. Changes that may alter what a name means raise a counter, which generation() hands
 * out.
 */
#include "engine/language/program/script.h"

#include "engine/language/program/global_object.h"

#include <algorithm>

namespace Korvane {

TScript::TScript(TObjectScriptGlobal& global) : owner(global)
{
    // This has to be the first class made, since globalClass() takes the front of the list.
    newClass(u"global", {}).classObject = &global;
}

TScript::~TScript()
{
    // Classes are shared and may live longer than the script, so each one drops its link to a
    // class object that is about to go.
    for (const auto& type : classes) {
        type->classObject = nullptr;
        type->outliveScript();
    }
}

IGlobal& TScript::global() const
{
    return owner;
}

TExpClass& TScript::newClass(TString name, const tSourcePos& position)
{
    return *classes.emplace_back(std::make_shared<TExpClass>(*this, std::move(name), position));
}

void TScript::addUsing(IClass& named)
{
    // A class named twice is listed once, at its first place.
    if (std::ranges::find(used, &named, &TClassPointer::get) == used.end())
        used.emplace_back(&named);
    noteNewNames();
}

void TScript::addWorker(std::weak_ptr<IScriptWorker> worker)
{
    const std::lock_guard lock(workersLock);
    std::erase_if(workers, [](const auto& earlier) { return earlier.expired(); });
    workers.push_back(std::move(worker));
}

void TScript::haltWorkers()
{
    // One at a time, since a worker may start another until it is halted.
    for (std::unique_lock lock(workersLock); !workers.empty(); lock.lock()) {
        // The strong pointer keeps the worker alive through halt(). The lock is given up first,
        // because a worker that adds another meanwhile needs it too.
        const std::shared_ptr<IScriptWorker> worker = workers.back().lock();
        workers.pop_back();
        lock.unlock();
        if (worker)
            worker->halt();
    }
}

void TScript::letGo(std::shared_ptr<TScript> script)
{
    if (script && script->runningContexts > 0) {
        TScript& running = *script;
        // The script now owns itself, a cycle that contextEnded() breaks when the count falls to
        // zero. With no context running, the parameter simply drops its reference.
        running.keptWhileRunning = std::move(script);
    }
}

// The script ends here, unless someone else still holds it.
void TScript::letGoOfSelf()
{
    // Moving the pointer to a local empties the member first. The script may be destroyed as this
    // returns, so nothing may touch it afterwards.
    const std::shared_ptr<TScript> last = std::move(keptWhileRunning);
}

void TScript::stop()
{
    haltWorkers();
    for (tCallContext* context = tThreadState::current().innermost; context;
         context = context->enclosing) {
        // Contexts of different scripts can be nested on one thread, and those of other scripts
        // are left to run.
        if (context->script.get() == this)
            context->fail({{}, Error::stopped});
    }
    owner.variables().clear();
    // The host may hear of a release and compile more classes, so this is no place for iterators.
    for (size_t i = 0; i < classObjects.size(); ++i)
        classObjects[i]->variables().clear();
}

void TScript::end(TObjectPointer keptGlobal)
{
    keptOwner = std::move(keptGlobal);
    noteNewNames();
    globalClass().classObject = nullptr;
    for (const auto& type : classes)
        type->ownScript = nullptr;
}

TObjectScript& TScript::newClassObject(TExpClass& type)
{
    noteNewNames();
    return *classObjects.emplace_back(TObjectScript::make(type));
}

void TScript::addGlobalInstance(TObjectScript& instance)
{
    // Entries for instances that have gone are dropped here, so the list does not grow with them.
    std::erase(globalInstances, nullptr);
    globalInstances.emplace_back(&instance);
}

void TScript::fitGlobalTables()
{
    noteNewNames();
    const uint32_t size = globalClass().layout().size();
    owner.variables().reserve(size);
    for (const auto& instance : globalInstances) {
        if (instance)
            instance->variables().reserve(size);
    }
}

} // namespace Korvane
