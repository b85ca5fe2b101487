#pragma once

#include <cstddef>
#include <cstdint>

// What each fuzz target defines: it takes one input, whatever its bytes, and answers 0. A fault
// shows as a crash or a sanitizer's report, never as an answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Where a target defines this too, it is called once before the first input.
extern "C" int LLVMFuzzerInitialize(int* argumentCount, char*** arguments);
