#pragma once

#include "engine/core/immortal.h"
#include "engine/system/native/system_class.h"

namespace Korvane {

// The base of the objects whose members are C++ functions. A class describes itself once:
//
//     TSystemClass& TLamp::systemClass()
//     {
//         static constexpr tSysPropertyEntry properties[] = {
//             property<&TLamp::level, &TLamp::setLevel>(u"level", TValueType::int32),
//         };
//         static constexpr tSysMethodEntry methods[] = {
//             method<&TLamp::toggle>(u"toggle", u"() as bool", TValueType::boolean),
//         };
//         static TImmortal<TSystemClass> described(
//             tSysClassEntry{u"Lamp", properties, methods, instanceOf<TLamp>});
//         return *described;
//     }
//
// Only the memory of an instance is reused, so constructor and destructor are all that it needs
// to start and end clean. A class that can be copied answers clone() with `new TLamp(*this)`.
class TObjectSystem : public IObject, private IScope {
public:
    TString className() const final { return ownClass.name(); }
    bool callOperator(Operator code, const TValue& argument, TValue& answer) override
    {
        return callOperatorMethod(code, argument, answer);
    }

    IScope& scope() final { return *this; }
    IClass* getClass() final { return &ownClass; }

protected:
    explicit TObjectSystem(TSystemClass& ownClass) : ownClass(ownClass) {}
    // A copy has no event target.
    TObjectSystem(const TObjectSystem& other) : IObject(other), ownClass(other.ownClass) {}

    // Takes the arguments of `new`. The event target is set by then.
    virtual void init(const TValue& /*arguments*/) {}
    void destroy() override;

    tEventTarget eventTarget;

private:
    friend class TSystemClass;

    tReading getProperty(const TString& name, const TValue& index, tCaller) final;
    Error setProperty(const TString& name, const TValue& value, const TValue& index, tCaller) final;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result, tCaller) final;

    TSystemClass& ownClass;
};

} // namespace Korvane
