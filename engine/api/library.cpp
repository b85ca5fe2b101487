#include "engine/api/library.h"

#include "engine/api/user_class.h"
#include "engine/bridge/com/com_kinds.h"
#include "engine/bridge/ext/external_import.h"
#include "engine/bridge/php/php_kinds.h"
#include "engine/core/immortal.h"
#include "engine/core/scope_guard.h"
#include "engine/core/value/value.h"
#include "engine/language/source/source_registry.h"
#include "engine/object/registry/export_registry.h"
#include "engine/system/native/system_import.h"
#include "engine/system/system_classes.h"

#include <set>

namespace Korvane::KorvaneExternal {
namespace {

struct tLibrary {
    std::mutex engineLock;
    bool started = false;
    std::set<std::u16string, std::less<>> texts;
};

tLibrary& library()
{
    static TImmortal<tLibrary> state;
    return *state;
}

TObjectPointer makeExtensionClass(std::u16string_view name, std::shared_ptr<const void> extension)
{
    const auto made = makeUnknown<TDllClass>(name);
    made->extension = std::move(extension);
    return made.get();
}

// Every kind that scripts can import from or export to. None does any work before its first use.
void addKinds()
{
    auto system = std::make_unique<TImportSystem>();
    registerSystemClasses(*system);
    TImportRegistry::instance().add(std::move(system));
    addComKinds();
    addPhpKinds();
    TImportRegistry::instance().add(std::make_unique<TImportExternal>(makeExtensionClass));
}

// Contexts that the host has not released are left as they are.
void engineShutdown()
{
    tLibrary& state = library();
    if (std::exchange(state.started, false)) {
        TImportRegistry::instance().clear();
        TExportRegistry::instance().clear();
        TSourceRegistry::instance().clear();
    }
    state.texts.clear();
    TValue::forgetClassNames();
}

const TScopeExit atUnload(engineShutdown);

} // namespace

void engineStartup()
{
    tLibrary& state = library();
    const std::lock_guard lock(state.engineLock);
    if (!state.started)
        addKinds();
    state.started = true;
}

const char16_t* lastingText(std::u16string_view text)
{
    tLibrary& state = library();
    const std::lock_guard lock(state.engineLock);
    const auto known = state.texts.find(text);
    return (known != state.texts.end() ? known : state.texts.emplace(text).first)->c_str();
}

} // namespace Korvane::KorvaneExternal
