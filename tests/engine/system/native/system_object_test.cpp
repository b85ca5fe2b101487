/*
 * Checks how C++ classes are offered to scripts through tables of properties and methods. TLamp
 * and TDimmer, which inherits from it, are made through createInstance and then used by name
 * through their scopes. The tests cover static access, listing, events sent to an owner, reuse of
 * instance memory and use from two threads.
 */
#include "engine/core/block_pool.h"
#include "engine/system/native/system_object.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <thread>

namespace Korvane {
namespace {

using platform::toUtf8;

// A class with one member of each sort: static and ordinary, constant and writable, operator and
// event.
class TLamp : public TObjectSystem {
public:
    // A derived class passes its own description, or its instances would present themselves as
    // lamps.
    explicit TLamp(TSystemClass& ownClass = systemClass()) : TObjectSystem(ownClass) {}

    static TSystemClass& systemClass()
    {
        // The table need not be in order, as dump sorts by name. Volts has no setter and a static
        // getter, and is therefore listed as "static const".
        static constexpr tSysPropertyEntry properties[] = {
            property<volts>(u"volts", TValueType::int32, MemberFlag::hasValue),
            property<&TLamp::getLevel, &TLamp::setLevel>(u"level", TValueType::int32,
                                                         MemberFlag::constructor),
        };
        static constexpr tSysMethodEntry methods[] = {
            method<&TLamp::plus>(u"operator_plus", u"( steps )", TValueType::int32),
            method<&TLamp::blown>(u"blown", u"()", {}, MethodFlag::event),
            method<twice>(u"twice", u"( n ) as int", TValueType::int32),
        };
        // A local static is set up once even if several threads arrive together, which the last
        // test depends on.
        static TImmortal<TSystemClass> described(
            tSysClassEntry{u"Lamp", properties, methods, instanceOf<TLamp>});
        return *described;
    }

    TUnknownPointerT<TUnknown> clone() override { return new TLamp(*this); }

protected:
    int32_t level = 0;

private:
    // Gets the arguments of the creation. Without any, the level stays 0.
    void init(const TValue& arguments) override
    {
        if (arguments.isDefined())
            level = arguments.toInt();
    }

    static int32_t volts() { return 230; }
    static int32_t twice(const TValue& number) { return 2 * number.toInt(); }
    int32_t getLevel() const { return level; }
    int32_t plus(const TValue& steps) const { return level + steps.toInt(); }

    // A refused value leaves the old level in place.
    Error setLevel(const TValue& value)
    {
        if (value.toInt() < 0)
            return Error::wrongValue;
        level = value.toInt();
        return Error::ok;
    }

    // Calling the event passes it on to the owner under this name. For a target called "bulb" the
    // owner's handler is on_bulb_blown.
    tErrorInfo blown(const TValue& arguments, TValue& result, tCaller caller)
    {
        return eventTarget.fire(u"blown", arguments, result, caller);
    }
};

// Counts the events it hears by lowering its level.
class TDimmer final : public TLamp {
public:
    TDimmer() : TLamp(systemClass()) {}

    static TSystemClass& systemClass()
    {
        // Both names lead to the same function, so a direct call and an event have the same
        // visible effect.
        static constexpr tSysMethodEntry methods[] = {
            method<&TDimmer::dim>(u"dim", u"()"),
            method<&TDimmer::dim>(u"on_bulb_blown", u"()"),
        };
        // Scripts see the lamp's members because of the parent named last here; deriving in C++
        // alone does not tell them.
        static TImmortal<TSystemClass> described(
            tSysClassEntry{u"Dimmer", {}, methods, instanceOf<TDimmer>, &TLamp::systemClass()});
        return *described;
    }

private:
    void dim() { --level; }
};

// The target pairs the name under which an owner knows the lamp with that owner.
TObjectPointer makeLamp(TValue level = {}, const tEventTarget& target = {})
{
    return TLamp::systemClass().createInstance(level, target);
}

int32_t levelOf(const TObjectPointer& lamp)
{
    // Spelt in capitals to show that member names ignore case.
    return lamp->scope().getProperty(u"LEVEL", {}).value.toInt();
}

Error call(IScope& scope, const char16_t* name, tCaller caller = {})
{
    TValue result;
    return scope.call(name, {}, result, caller).code;
}

TEST(SystemObject, ServesItsMembers)
{
    const TObjectPointer lamp = makeLamp(3);
    IScope& scope = lamp->scope();
    EXPECT_EQ(levelOf(lamp), 3);
    EXPECT_EQ(scope.setProperty(u"level", 7, {}), Error::ok);
    EXPECT_EQ(scope.setProperty(u"level", -1, {}), Error::wrongValue);
    // The refused -1 left 7 in place, so operator_plus gives 7 + 2 = 9.
    EXPECT_EQ(TValue::plus(lamp, 2).toInt(), 9);

    EXPECT_EQ(scope.setProperty(u"volts", 1, {}), Error::constantVariable);
    EXPECT_EQ(scope.setProperty(u"missing", 1, {}), Error::variableNotFound);
    EXPECT_FALSE(scope.getProperty(u"missing", {}));
    EXPECT_EQ(call(scope, u"missing"), Error::functionNotFound);
}

TEST(SystemObject, ShowsOnlyStaticMembersThroughItsClass)
{
    IScope& statics = *TLamp::systemClass().staticScope();
    TValue result;
    // An error that converts to false means success.
    EXPECT_FALSE(statics.call(u"twice", 21, result));
    EXPECT_EQ(result.toInt(), 42);
    EXPECT_EQ(statics.getProperty(u"volts", {}).value.toInt(), 230);

    // Through the class, an ordinary property looks as if it did not exist, while an ordinary
    // method is found and refused. The same refusal meets a call on an instance whose caller says
    // it came through the class.
    EXPECT_FALSE(statics.getProperty(u"level", {}));
    EXPECT_EQ(statics.setProperty(u"level", 1, {}), Error::variableNotFound);
    EXPECT_EQ(call(statics, u"blown"), Error::notStatic);
    EXPECT_EQ(call(makeLamp()->scope(), u"blown", {nullptr, Access::throughClass}),
              Error::notStatic);
}

TEST(SystemObject, InheritsMembersAndListsThemFirst)
{
    const TObjectPointer dimmer = TDimmer::systemClass().createInstance(5, {});
    EXPECT_EQ(call(dimmer->scope(), u"dim"), Error::ok);
    EXPECT_EQ(levelOf(dimmer), 4);
    // Not found here, although dump lists it among the inherited methods.
    EXPECT_FALSE(dimmer->getClass()->findMethod(u"twice"));
    // Inherited methods come first, then the class's own, each group sorted by name; the
    // properties follow.
    EXPECT_EQ(toUtf8(dimmer->dump()), "\nClass: Dimmer\n===============\n"
                                      "blown()\noperator_plus( steps )\nstatic twice( n ) as int\n"
                                      "dim()\non_bulb_blown()\n\n"
                                      "level as int constructor\n"
                                      "static const volts as int = 230\n\n");
}

TEST(SystemObject, RaisesEventsWhileItsOwnerLives)
{
    TObjectPointer owner = TDimmer::systemClass().createInstance(5, {});
    const TObjectPointer bulb = makeLamp({}, {u"bulb", owner.get()});
    const TObjectPointer unheard = makeLamp({}, {u"spare", owner.get()});
    const TObjectPointer copy = static_cast<IObject*>(bulb->clone().get());
    for (const TObjectPointer& lamp : {bulb, unheard, copy})
        EXPECT_EQ(call(lamp->scope(), u"blown"), Error::ok);
    // Only the bulb is heard, so 5 becomes 4. The owner has no handler for "spare", and the copy
    // does not take over the bulb's owner. An event that nobody hears is still no error.
    EXPECT_EQ(levelOf(owner), 4);

    owner.reset();
    // The successor may get the memory of the dead owner. A bulb that still held the old address
    // would then lower this level to 4.
    const TObjectPointer successor = TDimmer::systemClass().createInstance(5, {});
    EXPECT_EQ(call(bulb->scope(), u"blown"), Error::ok);
    EXPECT_EQ(levelOf(successor), 5);
}

TEST(SystemObject, ReusesTheMemoryOfEightInstancesAndNothingElse)
{
    // One more than the pool keeps. Released in order, the last of them finds the pool full, so
    // the one before it is the latest kept and the first to be reused.
    std::vector<TObjectPointer> lamps(TInstancePool::capacity + 1);
    for (TObjectPointer& lamp : lamps)
        lamp = makeLamp(9);
    // Used for its address alone once the lamp is gone.
    const IObject* lastKept = lamps[TInstancePool::capacity - 1].get();
    for (TObjectPointer& lamp : lamps)
        lamp.reset();

    const TObjectPointer next = makeLamp();
    // The old lamps had level 9, so 0 shows that reused memory starts afresh.
    EXPECT_EQ(levelOf(next), 0);
    // Where the block pool uses no areas, the address is not checked.
    EXPECT_TRUE(next == lastKept || !TBlockPool::usesAreas);
}

TEST(SystemObject, ClassIsSharedByThreads)
{
    // An ASSERT leaves only this function, so a failure ends the work of one thread and not the
    // other's.
    const auto work = [](int32_t level) {
        for (int round = 0; round < 2000; ++round) {
            const TObjectPointer lamp = makeLamp(level);
            ASSERT_EQ(toUtf8(lamp->className()), "Lamp");
            ASSERT_EQ(levelOf(lamp), level);
        }
    };
    // The levels differ so that a mix-up between the threads shows. The destructor of the thread
    // waits for it to finish.
    const std::jthread other(work, 1);
    work(2);
}

} // namespace
} // namespace Korvane
