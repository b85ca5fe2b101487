#include "engine/bridge/php/php_import.h"

#include "engine/core/encoding.h"

namespace Korvane {

void TImportPHP::initialise()
{
    if (!TObjectPHP::runtime())
        return;
    classes.emplace(u"phpGlobals",
                    makeUnknown<TObjectPHP>(TObjectPHP::Kind::globals, u"phpGlobals"));
    const Wrapper resourceClass =
        makeUnknown<TObjectPHP>(TObjectPHP::Kind::resource, u"phpResource");
    resources = resourceClass.get();
    classes.emplace(u"phpResource", resourceClass);
}

// PHP has too many classes to list. Unlike the lines of the system classes, these two end in a
// bare line feed.
void TImportPHP::listClasses(TString& listing)
{
    listing.append(u"php.*\nphp.phpGlobals\n");
}

IClass* TImportPHP::findSubClass(std::u16string_view name)
{
    if (const auto listed = classes.find(name); listed != classes.end())
        return &listed->second->asClass();
    php::IRuntime* runtime = TObjectPHP::runtime();
    if (!runtime)
        return nullptr;
    std::string declared(toMultibyte(name));
    php::tPhpClass* found = declared.empty() ? nullptr : runtime->findClass(declared);
    return found ? &classWrapper(found, fromMultibyte(declared))->asClass() : nullptr;
}

// An alias or another spelling finds the class that is listed already.
TObjectPHP* TImportPHP::classWrapper(php::tPhpClass* phpClass, const TString& declaredName)
{
    Wrapper& listed = classes[std::u16string(declaredName)];
    if (!listed) {
        listed = makeUnknown<TObjectPHP>(TObjectPHP::Kind::phpClass, declaredName, phpClass);
        listed->readClass();
    }
    return listed.get();
}

TValue TImportPHP::wrap(php::tPhpValue* value, php::tPhpClass* phpClass, TString className)
{
    auto* import = static_cast<TImportPHP*>(TImportRegistry::instance().find(kindName));
    if (!phpClass) {
        TObjectPHP* resourceClass = import ? import->resources : nullptr;
        return makeUnknown<TObjectPHP>(TObjectPHP::Kind::resource, u"phpResource", nullptr, value,
                                       resourceClass);
    }
    // A script object that comes back has no class among PHP's.
    const bool isDeclared = TObjectPHP::runtime()->isDeclared(phpClass);
    TObjectPHP* type = import && isDeclared ? import->classWrapper(phpClass, className) : nullptr;
    return makeUnknown<TObjectPHP>(TObjectPHP::Kind::object, std::move(className), phpClass, value,
                                   type);
}

} // namespace Korvane
