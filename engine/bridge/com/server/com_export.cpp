#include "engine/bridge/com/server/com_export.h"

#include "engine/bridge/com/base/guid_text.h"
#include "engine/bridge/com/server/class_factory.h"
#include "engine/bridge/com/server/container.h"
#include "engine/bridge/com/server/registration.h"

namespace Korvane {

TExportCom* TExportCom::active()
{
    return static_cast<TExportCom*>(TExportRegistry::instance().find(kindName));
}

void* TExportCom::wrapObject(IObject& object)
{
    return static_cast<IDispatch*>(makeCom<TObjectComContainer>(object).detach());
}

bool TExportCom::exportClass(std::u16string_view name, IClass* offered)
{
    // The end of a class may run code of the host, so it comes after the lock is left.
    ClassList::node_type withdrawn;
    const std::lock_guard lock(mutex);
    if (offered)
        return isRegistrableName(name) && classList.emplace(name, offered).second;
    withdrawn = classList.extract(std::u16string(name));
    return !withdrawn.empty();
}

TClassPointer TExportCom::findClass(std::u16string_view name) const
{
    const std::lock_guard lock(mutex);
    const auto found = classList.find(name);
    return found != classList.end() ? found->second : TClassPointer();
}

TExportCom::ClassList TExportCom::classes() const
{
    const std::lock_guard lock(mutex);
    return classList;
}

HRESULT comServerGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    const TExportCom* exports = TExportCom::active();
    if (!exports)
        return E_FAIL;
    TClassPointer served = exports->findClass(formatGuid(clsid));
    if (!served) {
        const std::u16string progId = progIdOfClsid(clsid);
        served = exports->findClass(nameInProgId(progId).value_or(progId));
    }
    if (!served)
        return refuse(out, CLASS_E_CLASSNOTAVAILABLE);
    if (iid != IID_IClassFactory)
        return refuse(out, E_NOINTERFACE);
    return handOut<void, IClassFactory>(out, *makeCom<TClassFactory>(std::move(served)));
}

} // namespace Korvane
