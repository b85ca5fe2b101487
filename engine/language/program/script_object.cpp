#include "engine/language/program/script_object.h"

#include "engine/core/immortal.h"
#include "engine/core/sanitizer.h"
#include "engine/language/program/entry.h"

namespace Korvane {
namespace {

// Where the variables begin in an object's block: after the object, aligned for a value, which a
// 32-bit build aligns more strictly than the object.
constexpr size_t variablesOffset()
{
    return (sizeof(TObjectScript) + alignof(TValue) - 1) & ~(alignof(TValue) - 1);
}

} // namespace

TUnknownPointerT<TObjectScript> TObjectScript::make(TExpClass& type, const tEventTarget& target)
{
    // The class "global" may still grow, and gain events.
    if (type.isTopLevel())
        return new TObjectScript(type, target, false);
    const tEventTarget& kept = type.firesEvents() ? target : noEventTarget();
    if (TObjectScript* const reused = type.reuseReleased()) {
        reused->setEventTarget(kept);
        return reused;
    }
    return new (type.layout().size()) TObjectScript(type, kept, true);
}

// The sized new is make()'s alone, for an object of this very class. Either delete frees what
// either new took; inlined, they would make GCC see the global delete paired with the class's own
// new, and warn of a mismatch.
[[gnu::noinline]] void* TObjectScript::operator new(size_t /*size*/, uint32_t slotCount)
{
    return ::operator new(variablesOffset() + tVariableTable::inlineBytes(slotCount));
}

[[gnu::noinline]] void* TObjectScript::operator new(size_t size)
{
    return ::operator new(size);
}

[[gnu::noinline]] void TObjectScript::operator delete(void* memory, uint32_t /*slotCount*/)
{
    ::operator delete(memory);
}

[[gnu::noinline]] void TObjectScript::operator delete(void* memory)
{
    ::operator delete(memory);
}

TObjectScript::TObjectScript(TExpClass& type, const tEventTarget& target, bool isInline)
    : table(isInline ? reinterpret_cast<std::byte*>(this) + variablesOffset() : nullptr,
            type.layout().size())
{
    setClass(type);
    setEventTarget(target);
}

TObjectScript::~TObjectScript()
{
    if (ownScriptClass)
        ownClass().dropInstance();
}

// What an object held that goes back to the allocator rather than to its class: the values go once
// the object's block has gone, in the order of their slots, and then the extras, as they would from
// the object. A chain or a tree then gives its blocks back from its head on, and the next one takes
// them in the order of their addresses, which the processor's prefetching follows. An object of
// more slots than there is room for here releases its values in place.
class TObjectScript::tHeld {
public:
    explicit tHeld(TObjectScript& object)
        : count(object.table.takeCounted(values, room)), extras(std::move(object.extras))
    {}
    tHeld(const tHeld&) = delete;
    tHeld& operator=(const tHeld&) = delete;

    // The extras go after the values.
    ~tHeld() { std::destroy_n(values, count); }

private:
    static constexpr uint32_t room = 8;

    // Made only as values are taken.
    union {
        TValue values[room];
    };
    const uint32_t count;
    std::unique_ptr<tExtras> extras;
};

// A pool would hide the use of a released object from the sanitizer.
void TObjectScript::destroy()
{
    if (!underAddressSanitizer && ownClass().hasRoomForReleased()) {
        table.clear();
        extras.reset();
        recycle();
        // Clearing may have run code that ended the script.
        if (ownClass().takeBack(*this))
            return;
    }
    const tHeld held(*this);
    delete this;
}

void TObjectScript::setClass(TExpClass& type)
{
    type.addInstance();
    if (auto* const before = static_cast<TExpClass*>(std::exchange(ownScriptClass, &type)))
        before->dropInstance();
}

const tEventTarget& TObjectScript::noEventTarget()
{
    static const TImmortal<tEventTarget> none;
    return *none;
}

void TObjectScript::setEventTarget(const tEventTarget& target)
{
    if (target.owner || !target.memberName.isEmpty() || extras)
        extrasOf().events = target;
}

void TObjectScript::setForeignBase(TObjectPointer instance)
{
    if (instance || extras)
        extrasOf().foreign = std::move(instance);
}

TObjectScript::tExtras& TObjectScript::extrasOf()
{
    if (!extras)
        extras = std::make_unique<tExtras>();
    return *extras;
}

TUnknownPointerT<TUnknown> TObjectScript::clone()
{
    const TUnknownPointerT<TObjectScript> copy = ownClass().newObject({});
    if (!copy)
        return nullptr;
    copy->table.copyFrom(table);
    if (IObject* const foreign = foreignBase()) {
        auto foreignCopy = TObjectPointer(static_cast<IObject*>(foreign->clone().get()));
        if (!foreignCopy)
            return nullptr;
        copy->setForeignBase(std::move(foreignCopy));
    }
    return copy;
}

TValue TObjectScript::getValue()
{
    const std::optional<uint32_t> slot = table.defaultSlot();
    return slot ? getProperty(ownClass().layout().nameOf(*slot).view(), {}).value : TValue();
}

bool TObjectScript::setValue(const TValue& value)
{
    const std::optional<uint32_t> slot = table.defaultSlot();
    return slot && setProperty(ownClass().layout().nameOf(*slot).view(), value, {}) == Error::ok;
}

bool TObjectScript::callOperator(Operator code, const TValue& argument, TValue& answer)
{
    const TExpFunction* method = ownClass().findOperator(code);
    if (!method)
        return foreignBase() && callOperatorMethod(code, argument, answer);
    // An operator is called as if by the host, and so is refused if it is private.
    if (method->isPrivate())
        return !call(operatorMethodName(code), argument, answer);
    return !enterScript(bindingOf(*this), nullptr, [&](tCallContext& context) {
        answer = TExpFunction::call(context, {method, bindingOf(*this)}, argument, tSourcePos());
    });
}

TString TObjectScript::dump()
{
    const TExpClass& type = ownClass();
    return TString(u"\nClass: ") + type.name() + u"\n===============\n" + table.dump(type.layout());
}

tReading TObjectScript::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    return getScriptProperty(bindingOf(*this), name, index, caller);
}

Error TObjectScript::setProperty(const TString& name, const TValue& value, const TValue& index,
                                 tCaller caller)
{
    return setScriptProperty(bindingOf(*this), name, value, index, caller);
}

tErrorInfo TObjectScript::call(const TString& name, const TValue& arguments, TValue& result,
                               tCaller caller)
{
    return callScriptMethod(bindingOf(*this), name, arguments, result, caller);
}

tErrorInfo TObjectScript::run(const TValue& arguments, tCaller caller)
{
    return enterScript(bindingOf(*this), caller.context, [&](tCallContext& context) {
        table.clear();
        ownClass().initialize(context, *this, arguments, tSourcePos());
    });
}

} // namespace Korvane
