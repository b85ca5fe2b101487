#include "engine/system/native/system_import.h"

namespace Korvane {

TImportSystem::~TImportSystem()
{
    for (const auto& [className, registered] : classes)
        registered->instancePool().close();
}

bool TImportSystem::registerClass(TSystemClass& added)
{
    return classes.emplace(added.name(), &added).second;
}

void TImportSystem::listClasses(TString& listing)
{
    for (const auto& [className, registered] : classes)
        listing.append(TString(name()) + u'.' + className + u"\r\n");
}

IClass* TImportSystem::findSubClass(std::u16string_view name)
{
    const auto found = classes.find(name);
    return found != classes.end() ? found->second : nullptr;
}

} // namespace Korvane
