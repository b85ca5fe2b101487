/*
 * Loads a library, checks that it has the needed exports and a known interface version, and copies
 * out its class list and dependencies. A library that fails a check is dropped along with the
 * record that holds its module.
 */
#include "engine/bridge/ext/extension_library.h"

#include <algorithm>

namespace Korvane {
namespace {

constexpr int newestVersion = 1;
constexpr int maxListedNames = 256;

using TextExport = const char16_t*();

std::u16string textOf(TextExport* function)
{
    // A missing export and a null text both read as empty, which makes KVPL_ClassDependencies
    // optional.
    const char16_t* text = function ? function() : nullptr;
    return text ? text : u"";
}

// An empty name ends the list, and blanks count as part of a name.
void readClassList(std::u16string_view list, tExtensionDll& library)
{
    // "A,B;*" gives the classes A and B and sets the wildcard, whereas "A,,B" ends after A.
    for (int count = 0; count < maxListedNames; ++count) {
        const std::u16string_view name = list.substr(0, list.find_first_of(u",;"));
        if (name.empty())
            break;
        if (name == u"*")
            library.wildcard = true;
        else
            library.classNames.emplace_back(name);
        // The last name has no separator after it, and remove_prefix must not go beyond the end.
        list.remove_prefix(std::min(name.size() + 1, list.size()));
    }
}

} // namespace

std::shared_ptr<tExtensionDll> tExtensionDll::load(std::u16string_view path)
{
    auto library = std::make_shared<tExtensionDll>();
    const platform::Module& module = library->module = platform::Module(path);
    if (!module.isLoaded())
        return nullptr;

    auto* version = module.find<int()>("KVPL_InterfaceVersion");
    auto* supportedClasses = module.find<TextExport>("KVPL_SupportedClasses");
    library->registerClass = module.find<int(const char16_t*, IObject*)>("KVPL_RegisterClass");
    // The pointers are tested first, so version() is called only if it exists.
    if (!version || !supportedClasses || !library->registerClass || version() > newestVersion)
        return nullptr;

    const std::u16string list = textOf(supportedClasses);
    library->dependencies = textOf(module.find<TextExport>("KVPL_ClassDependencies"));
    readClassList(list, *library);
    return list.empty() ? nullptr : library;
}

} // namespace Korvane
