#include "engine/language/program/class.h"

#include "engine/language/program/global_object.h"

#include <algorithm>

namespace Korvane {
namespace {

using Kind = TExpFunction::Kind;

tMemberDecl describeStaticConstructor(const tSourcePos& position)
{
    return {.name = u"__static_constructor",
            .text = u"static ()",
            .flags = MethodFlag::isStatic | MethodFlag::generated,
            .position = position};
}

} // namespace

TExpClass::TExpClass(TScript& script, TString name, const tSourcePos& position)
    : ownScript(&script), className(std::move(name)),
      body(*this, Kind::classBody, {.name = u"constructor", .position = position}),
      staticConstructor(*this, Kind::staticConstructor, describeStaticConstructor(position))
{
    list(staticConstructor);
}

TExpClass::~TExpClass() = default;

tBoundObject TExpClass::staticBinding()
{
    return {classObject, this};
}

bool TExpClass::setBaseClass(IClass& newBase)
{
    const auto* inScript = dynamic_cast<const TExpClass*>(&newBase);
    if (inScript && inScript->ownScript == ownScript) {
        if (inScript->inheritanceDepth >= maxSyntaxDepth)
            return false;
        baseInScript = inScript;
        nearestForeignBase = inScript->nearestForeignBase;
        inheritanceDepth = inScript->inheritanceDepth + 1;
        operators = inScript->operators;
        memberLayout = TLayout(&inScript->memberLayout);
    } else {
        nearestForeignBase = &newBase;
    }
    base = &newBase;
    return true;
}

void TExpClass::addSubClass(TExpClass& nested)
{
    const std::u16string_view path = nested.name();
    const std::u16string_view lastPart = path.substr(path.rfind(u'.') + 1);
    const std::lock_guard lock(growthLock);
    if (subClasses.emplace(lastPart, nested.shared_from_this()).second)
        nested.classObject = &ownScript->newClassObject(nested);
}

void TExpClass::setEndPosition(const tSourcePos& position)
{
    const std::lock_guard lock(growthLock);
    body.setEndPosition(position);
    if (!isTopLevel())
        body.takePlainMembers();
}

TExpFunction& TExpClass::newFunction(Kind kind, tMemberDecl declaration)
{
    declaresEvents = declaresEvents || kind == Kind::event;
    return *functions.emplace_back(
        std::make_unique<TExpFunction>(*this, kind, std::move(declaration)));
}

void TExpClass::list(const TExpFunction& function)
{
    const std::u16string_view functionName = function.declaration().name;
    const std::lock_guard lock(growthLock);
    if (!methods.add(functionName, &function))
        return;
    if (const std::optional<Operator> code = operatorOfMethod(functionName))
        operators[*code] = &function;
}

bool TExpClass::isTopLevel() const
{
    return ownScript && this == &ownScript->globalClass();
}

void TExpClass::fitTables()
{
    if (isTopLevel())
        ownScript->fitGlobalTables();
}

TUnknownPointerT<TObjectScript> TExpClass::newObject(const tEventTarget& target)
{
    if (!ownScript)
        return nullptr;
    TUnknownPointerT<TObjectScript> object = TObjectScript::make(*this, target);
    if (isTopLevel())
        ownScript->addGlobalInstance(*object);
    return object;
}

bool TExpClass::firesEvents() const
{
    for (const TExpClass* step = this; step; step = step->baseInScript) {
        if (step->declaresEvents)
            return true;
    }
    return false;
}

void TExpClass::outliveScript()
{
    released.clear();
    if (instanceCount > 0)
        keptByInstances = shared_from_this();
}

bool TExpClass::hasRoomForReleased() const
{
    constexpr size_t mostReleased = 64;
    return ownScript && released.size() < mostReleased && !isTopLevel();
}

bool TExpClass::takeBack(TObjectScript& object)
{
    if (!hasRoomForReleased())
        return false;
    released.emplace_back(&object);
    return true;
}

TObjectScript* TExpClass::reuseReleased()
{
    if (released.empty())
        return nullptr;
    TObjectScript* const object = released.back().release();
    released.pop_back();
    return object;
}

// The class may end here.
void TExpClass::letGoOfInstances()
{
    const std::shared_ptr<TExpClass> last = std::move(keptByInstances);
}

TObjectPointer TExpClass::createInstance(const TValue& arguments, const tEventTarget& target)
{
    TUnknownPointerT<TObjectScript> instance = newObject(target);
    if (instance && nearestForeignBase)
        instance->setForeignBase(nearestForeignBase->createInstance(arguments, target));
    return instance;
}

IClass* TExpClass::findSubClass(std::u16string_view name)
{
    const auto found = subClasses.find(name);
    return found == subClasses.end() ? nullptr : found->second.get();
}

IScope* TExpClass::staticScope()
{
    return classObject;
}

std::vector<tMemberDecl> TExpClass::ownMethods()
{
    std::vector<tMemberDecl> listed;
    for (const auto& [name, function] : methods)
        listed.push_back(function->declaration());
    std::ranges::sort(listed, [](const tMemberDecl& a, const tMemberDecl& b) {
        return compareFoldedNames(a.name, b.name) < 0;
    });
    return listed;
}

std::vector<tMember> TExpClass::ownProperties()
{
    return declared.listVariables();
}

std::optional<tMemberDecl> TExpClass::findMethod(std::u16string_view name)
{
    if (const TExpFunction* function = findFunction(name))
        return function->declaration();
    return nearestForeignBase ? nearestForeignBase->findMethod(name) : std::nullopt;
}

std::optional<tMember> TExpClass::findProperty(std::u16string_view name)
{
    for (const TExpClass* step = this; step; step = step->baseInScript) {
        if (const tMember* variable = step->declared.findVariable(name))
            return *variable;
    }
    return nearestForeignBase ? nearestForeignBase->findProperty(name) : std::nullopt;
}

const TExpFunction* TExpClass::findFunction(std::u16string_view name) const
{
    for (const TExpClass* step = this; step; step = step->baseInScript) {
        if (const auto* found = step->methods.find(name))
            return *found;
    }
    return nullptr;
}

const TExpFunction* TExpClass::findCalledFunction(std::u16string_view name) const
{
    if (const TExpFunction* const* known = calledByName.find(name))
        return *known;
    const TExpFunction* found = findFunction(name);
    if (found)
        calledByName.add(TString(name), found);
    return found;
}

const TExpFunction* TExpClass::findOperator(Operator code) const
{
    const auto found = operators.find(code);
    return found == operators.end() ? nullptr : found->second;
}

const TExpFunction* TExpClass::findAccessor(uint32_t slot, Kind kind) const
{
    for (const TExpClass* step = this; step; step = step->baseInScript) {
        if (const auto found = step->accessors.find(slot); found != step->accessors.end())
            return found->second->accessor(kind);
    }
    return nullptr;
}

void TExpClass::initialize(tCallContext& context, TObjectScript& object, const TValue& arguments,
                           const tSourcePos& position) const
{
    if (!context.admits(0, position))
        return;
    if (baseInScript)
        baseInScript->initialize(context, object, arguments, position);
    else if (IObject* foreign = object.foreignBase())
        context.adopt(foreign->scope().run(arguments, {&context, {}}), position);
    if (!context.failed())
        TExpFunction::call(context, {&body, bindingOf(object)}, arguments, position);
}

void TExpClass::runStaticConstructors(tCallContext& context, TObjectScript& object) const
{
    const tSourcePos nowhere;
    TExpFunction::call(context, {&staticConstructor, bindingOf(object)}, {}, nowhere);
    for (const auto& [name, nested] : subClasses) {
        if (context.failed())
            return;
        nested->runStaticConstructors(context, *nested->classObject);
    }
}

} // namespace Korvane
