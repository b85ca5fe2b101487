#include "platform/module.h"

#include "platform/path.h"
#include "platform/windows/native.h"

namespace platform {
namespace {

HMODULE ownModule(DWORD flag)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flag,
                       reinterpret_cast<const wchar_t*>(&moduleSuffix), &module);
    return module;
}

std::u16string pathOf(HMODULE module)
{
    return queryText(
        [&](wchar_t* text, DWORD room) { return GetModuleFileNameW(module, text, room); });
}

} // namespace

const std::u16string_view moduleSuffix = u".dll";

Module::Module(std::u16string_view path)
{
    const std::wstring name = toNativePath(path);
    if (name.empty())
        return;

    // A file that is no module must not bring up a message box. One that is named by its full path
    // finds the modules that it needs beside itself.
    DWORD errorMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &errorMode);
    handle.reset(LoadLibraryExW(name.c_str(), nullptr,
                                isAbsolutePath(path) ? LOAD_WITH_ALTERED_SEARCH_PATH : 0));
    SetThreadErrorMode(errorMode, nullptr);
}

void* Module::symbol(const char* name) const
{
    if (!handle)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle.get()), name));
}

void Module::Unloader::operator()(void* loaded) const
{
    FreeLibrary(static_cast<HMODULE>(loaded));
}

std::u16string executablePath()
{
    return pathOf(nullptr);
}

std::u16string ownModulePath()
{
    return pathOf(ownModule(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT));
}

void pinOwnModule()
{
    ownModule(GET_MODULE_HANDLE_EX_FLAG_PIN);
}

} // namespace platform
