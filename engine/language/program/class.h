#pragma once

#include "engine/language/program/function.h"
#include "engine/language/program/layout.h"
#include "engine/language/syntax/declarations.h"
#include "engine/language/syntax/syntax.h"
#include "engine/object/model/class.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace Korvane {

class TScript;

// A class that a script declares, or the class "global" that is its top level. Its objects keep it
// alive, but its code runs only while its script does.
class TExpClass final : public IClass, public std::enable_shared_from_this<TExpClass> {
public:
    TExpClass(TScript& script, TString name, const tSourcePos& position);
    ~TExpClass() override;

    // The parser builds a class with these. They answer false for what is nested too deeply, and
    // silently drop a second function or class of a name. Those that add code are the builder's.
    [[nodiscard]] bool setBaseClass(IClass& newBase);
    [[nodiscard]] bool addStatement(const tStatement& statement);
    [[nodiscard]] bool addStaticStatement(const tStatement& statement);
    [[nodiscard]] bool addFunction(const tFunction& function);
    [[nodiscard]] bool addProperty(const tProperty& property);
    // The nested class has to be complete.
    void addSubClass(TExpClass& nested);
    void setEndPosition(const tSourcePos& position);
    TDeclarations& declarations() { return declared; }
    const TDeclarations& declarations() const { return declared; }

    std::u16string_view name() const override { return className; }
    TObjectPointer createInstance(const TValue& arguments, const tEventTarget& target) override;
    IClass* findSubClass(std::u16string_view name) override;
    IClass* baseClass() override { return base.get(); }
    IScope* staticScope() override;
    tBoundObject staticBinding() override;
    // The object that holds the static variables.
    TObjectScript* staticObject() const { return classObject; }
    std::vector<tMemberDecl> ownMethods() override;
    std::vector<tMember> ownProperties() override;
    std::optional<tMemberDecl> findMethod(std::u16string_view name) override;
    std::optional<tMember> findProperty(std::u16string_view name) override;
    std::shared_ptr<const void> retain() override { return shared_from_this(); }

    // Null once the script has ended.
    TScript* script() const { return ownScript; }
    // Whether this is the class "global" of a script that has not ended, which grows with each
    // compile and has objects while it grows.
    bool isTopLevel() const;
    const tSourcePos& position() const { return body.declaration().position; }
    const TExpFunction& bodyFunction() const { return body; }
    const TLayout& layout() const { return memberLayout; }
    // Null unless the base class is one of the script.
    const TExpClass* scriptBase() const { return baseInScript; }
    // The class outside the script that this class or one of its bases inherits from, if any.
    IClass* foreignBase() const { return nearestForeignBase; }
    // 1 for a class without a base in the script.
    uint32_t depth() const { return inheritanceDepth; }
    // Whether the class or a base of it in the script declares an event, which its objects fire
    // to the target that they were made for. The objects of other classes need no target.
    bool firesEvents() const;

    // These look in the base classes too.
    const TExpFunction* findFunction(std::u16string_view name) const;
    // The same for a host that calls by name, once the class is complete: it remembers the
    // spellings that it has found.
    const TExpFunction* findCalledFunction(std::u16string_view name) const;
    const TExpFunction* findOperator(Operator code) const;
    const TExpFunction* findAccessor(uint32_t slot, TExpFunction::Kind kind) const;

    // An object without variables or a foreign base; null once the script has ended.
    TUnknownPointerT<TObjectScript> newObject(const tEventTarget& target);
    // The objects of the class count themselves here, under the engine's lock. Once the script has
    // let go of the class, its objects keep it alive.
    void addInstance() { ++instanceCount; }
    void dropInstance()
    {
        if (--instanceCount == 0 && keptByInstances) [[unlikely]]
            letGoOfInstances();
    }
    // The script calls this as it lets go of its classes.
    void outliveScript();
    // While the script runs, released objects of the class wait here for new ones to reuse them.
    // What was released last is reused first.
    bool hasRoomForReleased() const;
    // False if the object is to be deleted after all. The object has to be as good as new.
    bool takeBack(TObjectScript& object);
    TObjectScript* reuseReleased();
    // Runs the bodies of the base classes and then this one's.
    void initialize(tCallContext& context, TObjectScript& object, const TValue& arguments,
                    const tSourcePos& position) const;
    // Runs this class's static constructor on the object, and then those of the nested classes.
    void runStaticConstructors(tCallContext& context, TObjectScript& object) const;

private:
    friend class TBreakpoints;
    friend class TBuilder;
    friend class TScript;

    TExpFunction& newFunction(TExpFunction::Kind kind, tMemberDecl declaration);
    // Builds the function's code. The builder's, as is all that adds code.
    TExpFunction* compile(const tFunction& function, TExpFunction::Kind kind);
    void list(const TExpFunction& function);
    void fitTables();
    [[gnu::cold]] void letGoOfInstances();

    TScript* ownScript;
    const TString className;
    TClassPointer base;
    const TExpClass* baseInScript = nullptr;
    IClass* nearestForeignBase = nullptr;
    uint32_t inheritanceDepth = 1;

    TLayout memberLayout;
    TDeclarations declared;
    TExpFunction body;
    TExpFunction staticConstructor;
    // The methods, the accessors and the local functions of all of them.
    std::vector<std::unique_ptr<TExpFunction>> functions;
    TNameMap<const TExpFunction*> methods;
    // The inherited ones too.
    std::map<Operator, const TExpFunction*> operators;
    // For the slot of each property, one of its accessors.
    std::unordered_map<uint32_t, const TExpFunction*> accessors;
    // By the last part of their names.
    std::map<std::u16string_view, std::shared_ptr<TExpClass>, tLessIgnoringCase> subClasses;
    // Holds the static variables. The script keeps it alive.
    TObjectScript* classObject = nullptr;
    // Held to add statements, methods and nested classes, which a debugger's thread searches.
    mutable std::mutex growthLock;
    // By the very text of their names. A later function of a name never wins over the first.
    TInlineCache<const TExpFunction*, TString> calledByName;
    bool declaresEvents = false;
    // Counts the released objects too, which the script frees before it lets go of the class.
    uint32_t instanceCount = 0;
    std::shared_ptr<TExpClass> keptByInstances;
    std::vector<std::unique_ptr<TObjectScript>> released;
};

// The class that a script object was made from, and null for every other object.
inline const TExpClass* scriptClassOf(const IObject& object)
{
    return static_cast<const TExpClass*>(object.scriptClass());
}

} // namespace Korvane
