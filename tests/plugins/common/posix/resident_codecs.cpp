// The engine loads every library beside a program in search of extensions, and so reelcast and the
// codecs behind it. Theora's decoder brings a graphics library along that leaks its tables when it
// is unloaded. Loaded once more here and never released, it stays, and leak checks see our own.

#include <dlfcn.h>

namespace {

[[maybe_unused]] void* const theora = dlopen("libtheoradec.so.1", RTLD_NOW | RTLD_LOCAL);

} // namespace
