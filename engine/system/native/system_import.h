#pragma once

#include "engine/object/registry/import_registry.h"
#include "engine/system/native/system_class.h"

namespace Korvane {

// The kind "sys": the classes that are built into the engine.
class TImportSystem final : public IImport, private IClass {
public:
    ~TImportSystem() override;

    // For use before the kind is added to the registry. False if the name is taken.
    bool registerClass(TSystemClass& added);

    std::u16string_view name() const override { return u"sys"; }
    IClass* classView() override { return this; }
    void listClasses(TString& listing) override;

private:
    IClass* findSubClass(std::u16string_view name) override;

    std::map<std::u16string_view, TSystemClass*, tLessIgnoringCase> classes;
};

} // namespace Korvane
