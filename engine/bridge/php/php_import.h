#pragma once

#include "engine/bridge/php/php_object.h"
#include "engine/object/registry/import_registry.h"

#include <map>

namespace Korvane {

// The kind "php": "php.phpGlobals" holds PHP's global functions, and any other name is that of a
// PHP class, which is looked up when it is first imported. Where PHP cannot be loaded, no class
// is found.
class TImportPHP final : public IImport, private IClass {
public:
    static constexpr std::u16string_view kindName = u"php";

    std::u16string_view name() const override { return kindName; }
    void initialise() override;
    IClass* classView() override { return this; }
    void listClasses(TString& listing) override;

    // An object of the script for the PHP value, which it takes over. It is an object of the
    // PHP class, or a resource without one.
    static TValue wrap(php::tPhpValue* value, php::tPhpClass* phpClass, TString className);

private:
    using Wrapper = TUnknownPointerT<TObjectPHP>;

    IClass* findSubClass(std::u16string_view name) override;
    // Of a class that PHP has found.
    TObjectPHP* classWrapper(php::tPhpClass* phpClass, const TString& declaredName);

    std::map<std::u16string, Wrapper, tLessIgnoringCase> classes;
    TObjectPHP* resources = nullptr;
};

} // namespace Korvane
