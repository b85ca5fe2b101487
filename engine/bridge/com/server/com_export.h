#pragma once

#include "engine/bridge/com/base/ole_session.h"
#include "engine/object/registry/export_registry.h"

namespace Korvane {

// The kind "com". The name under which a class is exported is its CLSID, if it is one, and
// otherwise makes its ProgID.
class TExportCom final : public IExport {
public:
    using ClassList = std::map<std::u16string, TClassPointer, tLessIgnoringCase>;

    static constexpr std::u16string_view kindName = u"com";

    // The one in the registry; null unless the engine has been started.
    static TExportCom* active();

    std::u16string_view name() const override { return kindName; }
    void initialise() override { ole.start(); }
    std::string_view interfaceName() const override { return "IDispatch"; }
    // A new wrapper each time.
    void* wrapObject(IObject& object) override;
    bool exportClass(std::u16string_view name, IClass* offered) override;

    // Null if no class has the name.
    TClassPointer findClass(std::u16string_view name) const;
    ClassList classes() const;

private:
    TOleSession ole;
    mutable std::mutex mutex;
    ClassList classList;
};

// The factory of the class that is exported under the CLSID, or under the name in its ProgID.
HRESULT comServerGetClassObject(REFCLSID clsid, REFIID iid, void** out);

} // namespace Korvane
