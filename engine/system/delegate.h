#pragma once

#include "engine/system/native/system_object.h"

namespace Korvane {

// The class Delegate: a method of an object, which it does not keep alive.
class TSysDelegate final : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    TSysDelegate() : TObjectSystem(systemClass()) {}

    TUnknownPointerT<TUnknown> clone() override { return new TSysDelegate(*this); }
    TValue getValue() override;
    bool setValue(const TValue& value) override;

private:
    void init(const TValue& arguments) override;

    TString getMethod() const { return methodName; }
    void setMethod(const TValue& value) { methodName = value.toString(); }
    TValue getReceiver() const { return TValue::ofObject(receiver.get(), true, false, {}); }
    void setReceiver(const TValue& value) { receiver.reset(objectOf(value)); }
    tErrorInfo signal(const TValue& arguments, TValue& result, tCaller caller);

    bool leadsBackToItself() const;

    TUnknownLinkPointerT<IObject> receiver;
    TString methodName;
};

} // namespace Korvane
