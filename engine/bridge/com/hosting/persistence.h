#pragma once

#include "engine/core/buffer.h"

#include <ole2.h>

// The state of an object that has IPersistStream. Any other answers DISP_E_MEMBERNOTFOUND.
namespace Korvane {

bool isPersistent(IUnknown& object);
// An object that counts as changed still does afterwards.
HRESULT saveState(IUnknown& object, TBuffer& state);
HRESULT loadState(IUnknown& object, TBuffer::Bytes state);

} // namespace Korvane
