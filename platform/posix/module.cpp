#include "platform/module.h"

#include "platform/path.h"
#include "platform/posix/native_path.h"

#include <dlfcn.h>
#include <filesystem>
#include <link.h>

namespace platform {
namespace {

// The name that our module was loaded by; empty when this code is part of the program.
const char* ownLoadName()
{
    Dl_info info;
    void* entry = nullptr;
    if (!dladdr1(&moduleSuffix, &info, &entry, RTLD_DL_LINKMAP))
        return "";
    return static_cast<const link_map*>(entry)->l_name;
}

// The folder that our module came from. Unlike the load name, it does not depend on the current
// one.
std::u16string ownOrigin()
{
    char folder[PATH_MAX] = "";
    if (void* self = dlopen(ownLoadName(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlinfo(self, RTLD_DI_ORIGIN, folder);
        dlclose(self);
    }
    return fromNativePath(folder);
}

} // namespace

const std::u16string_view moduleSuffix = u".so";

Module::Module(std::u16string_view path)
{
    // The empty name would load the program itself.
    if (const std::string name = toNativePath(path); !name.empty())
        handle.reset(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* Module::symbol(const char* name) const
{
    return handle ? dlsym(handle.get(), name) : nullptr;
}

void Module::Unloader::operator()(void* loaded) const
{
    dlclose(loaded);
}

std::u16string executablePath()
{
    std::error_code error;
    return fromNativePath(std::filesystem::read_symlink("/proc/self/exe", error).native());
}

std::u16string ownModulePath()
{
    const std::u16string name = fromNativePath(ownLoadName());
    if (name.empty())
        return executablePath();
    return fullPath(isAbsolutePath(name) ? name : joinPath(ownOrigin(), fileNameOf(name)));
}

void pinOwnModule()
{
    if (const char* name = ownLoadName(); *name)
        dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace platform
