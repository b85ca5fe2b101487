#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// ".so" or ".dll".
extern const std::u16string_view moduleSuffix;

// A loaded module. Loading one that the process already has gives that same instance; it goes
// when its last holder does.
class Module {
public:
    Module() = default;
    // Ask isLoaded() for the outcome. A bare name is searched for by the system's rules.
    explicit Module(std::u16string_view path);

    bool isLoaded() const { return handle != nullptr; }
    void unload() { handle.reset(); }

    // An exported function, or null: module.find<int(void*)>("name").
    template <typename Function>
    Function* find(const char* name) const
    {
        return reinterpret_cast<Function*>(symbol(name));
    }

    // The address of any export, or null.
    void* symbol(const char* name) const;

private:
    struct Unloader {
        void operator()(void* loaded) const;
    };

    std::unique_ptr<void, Unloader> handle;
};

// The full paths of the running program and of the module (or program) that this code is linked
// into; empty when the system does not tell.
std::u16string executablePath();
std::u16string ownModulePath();

// Keeps our own module in memory until the process ends, for a thread that cannot be waited for.
void pinOwnModule();

} // namespace platform
