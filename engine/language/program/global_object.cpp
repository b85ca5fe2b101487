/*
 * Keeps one lasting object in front of a replaceable script and passes most questions on to
 * `current`, through topLevel(). reset() puts a new script there, while the added classes, the
 * access filter, the debugger and the error handler stay. run() enters its thread under `runLock`,
 * which is where abort() finds it. A class path is resolved part by part, and each part has to
 * pass the filter.
 */
#include "engine/language/program/global_object.h"

#include "engine/language/program/entry.h"
#include "engine/language/source/source_registry.h"
#include "engine/object/registry/export_registry.h"

namespace Korvane {
namespace {

// Takes the text before the first separator, and that separator, off the front of `rest`.
std::u16string_view takePart(std::u16string_view& rest, char16_t separator)
{
    // With '.', "a.b.c" yields "a" and leaves "b.c". Without a separator find() answers npos, so
    // all of `rest` is the part, and min() keeps the extra one from running past the end.
    const std::u16string_view part = rest.substr(0, rest.find(separator));
    rest.remove_prefix(std::min(rest.size(), part.size() + 1));
    return part;
}

// A class may name itself, and its nested classes without its own name.
IClass* findFromInside(IClass& contextClass, std::u16string_view name)
{
    const std::u16string_view ownName = contextClass.name();
    // For "Outer.Inner" only "Inner" is compared. Without a dot, npos + 1 wraps to 0, so the whole
    // name counts.
    if (equalsIgnoringCase(name, ownName.substr(ownName.rfind(u'.') + 1)))
        return &contextClass;
    return contextClass.findSubClass(name);
}

} // namespace

IClass* resolveClassPath(std::u16string_view path, IClass* contextClass, IGlobal& global)
{
    IClass* found = global.object().getClass();
    if (contextClass == found || contextClass == scriptClassOf(global.object()))
        contextClass = nullptr;
    while (found && !path.empty()) {
        const std::u16string_view part = takePart(path, u'.');
        found = found->findSubClass(part);
        // exchange() empties the context in the first round, so only the first part can be found
        // from inside, and only if the global lookup has failed.
        if (IClass* inside = std::exchange(contextClass, nullptr); inside && !found)
            found = findFromInside(*inside, part);
        if (!global.admitsClass(part))
            return nullptr;
    }
    return found;
}

// Lets abort() find the thread while the top level runs.
class TObjectScriptGlobal::TAbortableRun {
public:
    TAbortableRun(TObjectScriptGlobal& global, tThreadState& thread)
        : global(global), thread(thread)
    {
        const std::lock_guard lock(global.runLock);
        before = std::exchange(global.runningThread, &thread);
    }

    ~TAbortableRun()
    {
        // abort() holds the same lock, so it cannot pick the thread here and set its stop only
        // after this run has taken it back.
        const std::lock_guard lock(global.runLock);
        global.runningThread = before;
        // Whoever has started this run is not meant.
        Error aborted = Error::stopped;
        thread.interruption.compare_exchange_strong(aborted, Error::ok);
    }

private:
    TObjectScriptGlobal& global;
    tThreadState& thread;
    tThreadState* before;
};

TUnknownPointerT<TObjectScriptGlobal> TObjectScriptGlobal::create()
{
    return new TObjectScriptGlobal;
}

TObjectScriptGlobal::TObjectScriptGlobal()
{
    startScript();
}

void TObjectScriptGlobal::startScript()
{
    current = std::make_shared<TScript>(*this);
    setClass(topLevel());
    variables().reserve(topLevel().layout().size());
}

void TObjectScriptGlobal::reset()
{
    // Keeps the old script alive past startScript(), which drops the reference in `current`.
    const std::shared_ptr<TScript> old = current;
    old->stop();
    // A host that heard of a release may have reset the script already.
    if (old != current)
        return;
    TSourceRegistry::instance().releaseOwner(*this);
    TExportRegistry::instance().unexportContext(*this);
    old->end(this);
    startScript();
    TScript::letGo(old);
    if (const std::shared_ptr<IDebugger> watching = debugger())
        watching->onContextEnded(topLevel());
}

void TObjectScriptGlobal::destroy()
{
    reset();
    // Code that is still running has been left a reference.
    if (refCount() > 1) {
        release();
        return;
    }
    current->end(nullptr);
    delete this;
}

void TObjectScriptGlobal::abort()
{
    const std::lock_guard lock(runLock);
    if (!runningThread)
        return;
    // A pause that another thread has asked for gives way to the abort.
    for (Error before : {Error::ok, Error::yielding}) {
        // Each round has its own `before`, since a failed exchange overwrites it. A stop that is
        // already set is left as it is.
        if (runningThread->interruption.compare_exchange_strong(before, Error::stopped))
            return;
    }
}

void TObjectScriptGlobal::report(const tErrorInfo& error)
{
    if (IErrorHandler* handler = errorHandler)
        handler->onError(error);
}

void TObjectScriptGlobal::setDebugger(std::shared_ptr<IDebugger> newDebugger)
{
    const std::lock_guard lock(debuggerLock);
    // The old debugger moves into the parameter, which outlives the lock. If this was its last
    // reference, its destructor runs without `debuggerLock` held.
    ownDebugger.swap(newDebugger);
    hasDebugger = ownDebugger != nullptr;
}

std::shared_ptr<IDebugger> TObjectScriptGlobal::debugger() const
{
    const std::lock_guard lock(debuggerLock);
    return ownDebugger;
}

tErrorInfo TObjectScriptGlobal::run(const TValue& arguments, tCaller caller)
{
    return enterScript(bindingOf(*this), caller.context, [&](tCallContext& context) {
        // Has to live until mayGoOn() has returned, since its destructor takes back a pending
        // stop.
        const TAbortableRun abortable(*this, context.thread);
        const TExpClass& type = topLevel();
        const tSourcePos nowhere;
        type.runStaticConstructors(context, *this);
        if (!context.failed())
            type.initialize(context, *this, arguments, nowhere);
        if (!context.failed())
            context.mayGoOn(nowhere);
    });
}

bool TObjectScriptGlobal::addClass(IClass& added)
{
    current->noteNewNames();
    // emplace() keeps an existing entry, so a second class whose name differs only in case is
    // refused with false.
    return addedClasses.emplace(added.name(), &added).second;
}

void TObjectScriptGlobal::removeClass(std::u16string_view name)
{
    current->noteNewNames();
    if (const auto found = addedClasses.find(name); found != addedClasses.end())
        addedClasses.erase(found);
}

bool TObjectScriptGlobal::addUsing(std::u16string_view path)
{
    IClass* named = resolveClassPath(path, nullptr, *this);
    // The script keeps this, so unlike an added class it has to be named again after reset().
    if (named)
        current->addUsing(*named);
    return named;
}

void TObjectScriptGlobal::setClassAccessFilter(TString filter)
{
    current->noteNewNames();
    accessFilter = std::move(filter);
}

bool TObjectScriptGlobal::admitsClass(std::u16string_view name) const
{
    if (accessFilter.isEmpty())
        return true;
    // The first entry that matches decides, by the last sign before it. With "+;A;-;B", A is
    // admitted and B refused, and C, which is not listed, gets the opposite of the last sign and
    // is admitted. With "A" alone, all other names are refused.
    bool allowing = true;
    for (std::u16string_view rest = accessFilter; !rest.empty();) {
        const std::u16string_view entry = takePart(rest, u';');
        if (entry == u"+" || entry == u"-")
            allowing = entry == u"+";
        else if (equalsIgnoringCase(entry, name))
            return allowing;
    }
    return !allowing;
}

bool TObjectScriptGlobal::admitsEachPart(std::u16string_view path) const
{
    while (!path.empty()) {
        if (!admitsClass(takePart(path, u'.')))
            return false;
    }
    return true;
}

TObjectPointer TObjectScriptGlobal::createInstance(const TValue& arguments,
                                                   const tEventTarget& target)
{
    return topLevel().createInstance(arguments, target);
}

IClass* TObjectScriptGlobal::findSubClass(std::u16string_view name)
{
    // The script's own classes hide added ones of the same name.
    if (IClass* declared = topLevel().findSubClass(name))
        return declared;
    const auto found = addedClasses.find(name);
    return found == addedClasses.end() ? nullptr : found->second.get();
}

std::optional<tMemberDecl> TObjectScriptGlobal::findMethod(std::u16string_view name)
{
    return topLevel().findMethod(name);
}

std::optional<tMember> TObjectScriptGlobal::findProperty(std::u16string_view name)
{
    return topLevel().findProperty(name);
}

} // namespace Korvane
