#include "engine/bridge/php/runtime_module.h"

#include "platform/encoding.h"
#include "platform/module.h"
#include "platform/path.h"

#include <dlfcn.h>

namespace Korvane {
namespace {

constexpr std::u16string_view moduleName = u"KorvanePhp.so";

} // namespace

php::IRuntime* loadPhpRuntime(php::IHost& host)
{
    const std::u16string path =
        platform::joinPath(platform::folderOf(platform::ownModulePath()), moduleName);
    // PHP's own extensions need its symbols, and PHP stays until the process ends.
    void* module = dlopen(platform::toUtf8(path).c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    auto* start = module
                      ? reinterpret_cast<php::StartRuntime*>(dlsym(module, php::startRuntimeExport))
                      : nullptr;
    if (!start)
        return nullptr;
    // PHP calls back into our code for as long as it runs, up to the exit of the process.
    platform::pinOwnModule();
    return start(host);
}

} // namespace Korvane
