#include "engine/bridge/com/hosting/persistence.h"

#include "engine/bridge/com/hosting/com_stream.h"

namespace Korvane {

bool isPersistent(IUnknown& object)
{
    return static_cast<bool>(queryInterface<IPersistStream>(object));
}

HRESULT saveState(IUnknown& object, TBuffer& state)
{
    const auto persistent = queryInterface<IPersistStream>(object);
    if (!persistent)
        return DISP_E_MEMBERNOTFOUND;
    const auto stream = makeCom<TComStream>();
    const HRESULT outcome = persistent->Save(stream.get(), FALSE);
    return outcome == S_OK && !state.assign(stream->bytes()) ? E_OUTOFMEMORY : outcome;
}

HRESULT loadState(IUnknown& object, TBuffer::Bytes state)
{
    const auto persistent = queryInterface<IPersistStream>(object);
    if (!persistent)
        return DISP_E_MEMBERNOTFOUND;
    const auto stream = makeCom<TComStream>(state);
    return stream->bytes().size() == state.size() ? persistent->Load(stream.get()) : E_OUTOFMEMORY;
}

} // namespace Korvane
