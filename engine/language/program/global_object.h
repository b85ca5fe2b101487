#pragma once

#include "engine/language/program/script.h"
#include "engine/language/program/script_object.h"

#include <mutex>

namespace Korvane {

// The object of a script's top level. It stays the same object, and the same class to those who ask
// for one, while the script behind it is reset and compiled anew.
class TObjectScriptGlobal final : public TObjectScript, public IGlobal, private IClass {
public:
    static TUnknownPointerT<TObjectScriptGlobal> create();

    // What to compile into. Hold the pointer while doing so.
    std::shared_ptr<TScript> script() const { return current; }
    // Tells the error handler.
    void report(const tErrorInfo& error);
    // Null takes the debugger away, though not from the code that is running.
    void setDebugger(std::shared_ptr<IDebugger> newDebugger);
    std::shared_ptr<IDebugger> debugger() const;
    bool isDebugged() const { return hasDebugger.load(std::memory_order_relaxed); }

    TUnknownPointerT<TUnknown> clone() override { return nullptr; }
    IClass* getClass() override { return this; }
    // Clears the global variables, and runs the static constructors and then the top level.
    tErrorInfo run(const TValue& arguments, tCaller caller = {}) override;

    IObject& object() override { return *this; }
    bool addClass(IClass& added) override;
    void removeClass(std::u16string_view name) override;
    bool addUsing(std::u16string_view path) override;
    void setClassAccessFilter(TString filter) override;
    bool admitsClass(std::u16string_view name) const override;
    // Whether every part of the dotted path is admitted.
    bool admitsPath(std::u16string_view path) const
    {
        return accessFilter.isEmpty() || admitsEachPart(path);
    }
    void setEventSink(IObject* sink, TString name) override
    {
        setEventTarget({std::move(name), sink});
    }
    void setErrorHandler(IErrorHandler* handler) override { errorHandler = handler; }
    void reset() override;
    void abort() override;

private:
    class TAbortableRun;

    TObjectScriptGlobal();

    void destroy() override;
    void startScript();
    // The part of admitsPath() that a filter takes.
    bool admitsEachPart(std::u16string_view path) const;

    TExpClass& topLevel() const { return current->globalClass(); }
    std::u16string_view name() const override { return u"global"; }
    TObjectPointer createInstance(const TValue& arguments, const tEventTarget& target) override;
    IClass* findSubClass(std::u16string_view name) override;
    IScope* staticScope() override { return this; }
    tBoundObject staticBinding() override { return binding(); }
    std::vector<tMemberDecl> ownMethods() override { return topLevel().ownMethods(); }
    std::vector<tMember> ownProperties() override { return topLevel().ownProperties(); }
    std::optional<tMemberDecl> findMethod(std::u16string_view name) override;
    std::optional<tMember> findProperty(std::u16string_view name) override;

    std::shared_ptr<TScript> current;
    std::map<std::u16string, TClassPointer, tLessIgnoringCase> addedClasses;
    TString accessFilter;
    std::atomic<IErrorHandler*> errorHandler = nullptr;

    mutable std::mutex debuggerLock;
    std::shared_ptr<IDebugger> ownDebugger;
    // Spares the lock to the calls of a script that has none.
    std::atomic<bool> hasDebugger = false;

    std::mutex runLock;
    // The thread that runs the top level, if any.
    tThreadState* runningThread = nullptr;
};

} // namespace Korvane
