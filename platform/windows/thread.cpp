#include "platform/thread.h"

#include <windows.h>

namespace platform {

bool hasProcessBarrier()
{
    return true;
}

bool processBarrier()
{
    FlushProcessWriteBuffers();
    return true;
}

} // namespace platform
