#pragma once

#include <cstdint>

// What this process holds at the moment, whichever module has asked for it.
namespace support {

// In blocks of the C library's heap that are handed out.
int64_t heapBytes();
// Descriptors on Linux, kernel handles on Windows.
int openHandles();
int runningThreads();

} // namespace support
