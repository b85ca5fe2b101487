#pragma once

#include "engine/bridge/com/base/com_base.h"
#include "engine/bridge/com/server/server_lock.h"
#include "engine/object/model/class.h"

namespace Korvane {

// Makes objects of a script's class, as `new` without arguments does.
class TClassFactory final : public TComBase<IClassFactory> {
public:
    explicit TClassFactory(TClassPointer served) : served(std::move(served)) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL locks) override;

private:
    const TServerLock lock;
    const TClassPointer served;
};

} // namespace Korvane
