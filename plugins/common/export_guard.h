#pragma once

namespace plugin {

// Runs the body of an export. The host is C and could not catch an exception, so one that reaches
// this far (out of memory, as a rule) abandons the call and the export answers `fallback`.
template <typename Result, typename Body>
Result guarded(Result fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

// The same for an export without an answer.
template <typename Body>
void guarded(Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

} // namespace plugin
