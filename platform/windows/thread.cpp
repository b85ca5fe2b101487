#include "platform/thread.h"

namespace platform {

// The system's call for it is not done alike by everything that runs our Windows builds, so the
// threads that need one pay for a barrier of their own.
bool hasProcessBarrier()
{
    return false;
}

bool processBarrier()
{
    return false;
}

} // namespace platform
