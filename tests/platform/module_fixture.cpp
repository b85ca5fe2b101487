// A module for the tests of loading: it counts its calls and tells where it was loaded from.
#include "platform/module.h"

#include <algorithm>

namespace {

int calls = 0;

} // namespace

extern "C" {

int countCall()
{
    return ++calls;
}

size_t modulePath(char16_t* into, size_t room)
{
    const std::u16string path = platform::ownModulePath();
    std::copy_n(path.begin(), std::min(room, path.size()), into);
    return path.size();
}
}
