#include "engine/bridge/com/server/class_factory.h"

namespace Korvane {

STDMETHODIMP TClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (iid != IID_IUnknown && iid != IID_IDispatch)
        return E_NOINTERFACE;

    return answerCom([&] {
        const TObjectPointer instance = served->createInstance({}, {});
        if (!instance)
            return CLASS_E_CLASSNOTAVAILABLE;
        if (instance->scope().run({}))
            return E_FAIL;
        *out = instance->queryInterface("IDispatch");
        return *out ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
    });
}

STDMETHODIMP TClassFactory::LockServer(BOOL locks)
{
    TServerLock::lockForClient(locks);
    return S_OK;
}

} // namespace Korvane
