#include "platform/broken_pipe_guard.h"

namespace platform {

// Windows has no such signal.
BrokenPipeGuard::BrokenPipeGuard() = default;
BrokenPipeGuard::~BrokenPipeGuard() = default;

} // namespace platform
