#pragma once

#include "engine/bridge/php/php_runtime.h"
#include "engine/bridge/php/runtime/zend.h"

namespace Korvane::php {

// Starts PHP the first time. False if it cannot be started, then or before.
bool startOnce(IHost& host);
// Whether PHP is up: started, not yet shut down and no fatal error since.
bool isUsable();
// Hands what PHP has printed so far to the host.
void flushOutput();

// Runs PHP code as PHP's own entry points do, on a frame of its own, so that an exception stays
// where it can be caught, and with a landing place for a fatal error. An uncaught exception or
// exit() is reported and cleared, and gives failed. Nothing in the operation may have a destructor
// to run, since a fatal error jumps over it.
Outcome runProtected(void (*operation)(void* context), void* context);

template <typename Operation>
Outcome guarded(Operation&& operation)
{
    if (!isUsable())
        return Outcome::fatal;
    flushOutput();
    const Outcome outcome = runProtected(
        [](void* context) { (*static_cast<std::remove_reference_t<Operation>*>(context))(); },
        &operation);
    flushOutput();
    return outcome;
}

// Called where PHP has called us: after a fatal error in a nested operation, PHP's own code must
// not go on either.
void bailOutIfFailed();

} // namespace Korvane::php
