#pragma once

#include "engine/bridge/php/php_runtime.h"
#include "engine/object/model/class.h"

#include <vector>

namespace Korvane {

// All that scripts see of PHP: its global functions, a class, an object or a resource. It is the
// object, its scope and its class in one.
class TObjectPHP final : public IObject, private IScope, private IClass {
public:
    enum class Kind : uint8_t { globals, phpClass, object, resource };

    // The PHP runtime of the process; null if there is none.
    static php::IRuntime* runtime();

    // An object or resource takes over the value, and its class is the wrapper of its PHP class,
    // or of all resources.
    TObjectPHP(Kind kind, TString className, php::tPhpClass* phpClass = nullptr,
               php::tPhpValue* value = nullptr, TObjectPHP* classWrapper = nullptr);
    ~TObjectPHP() override;

    void* queryInterface(std::string_view name) override;
    TString className() const override { return name(); }
    IScope& scope() override { return *this; }
    IClass* getClass() override;
    bool isClassObject() const override { return kind == Kind::globals || kind == Kind::phpClass; }

    IClass& asClass() { return *this; }
    // A class reads its methods and constants from PHP. Its constants may be objects of the class
    // itself, so it must be listed by then.
    void readClass();
    php::tPhpClass* phpClass() const { return entry; }

private:
    tReading getProperty(const TString& name, const TValue& index, tCaller caller) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller caller) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result,
                    tCaller caller) override;

    std::u16string_view name() const override { return declaredName; }
    TObjectPointer createInstance(const TValue& arguments, const tEventTarget& target) override;
    IScope* staticScope() override;
    std::vector<tMemberDecl> ownMethods() override { return methods; }
    std::vector<tMember> ownProperties() override { return constants; }
    std::optional<tMemberDecl> findMethod(std::u16string_view name) override;
    std::optional<tMember> findProperty(std::u16string_view name) override;
    std::shared_ptr<const void> retain() override;

    const Kind kind;
    const TString declaredName;
    php::tPhpClass* const entry;
    php::tPhpValue* const value;
    // Kept alive by the import, which lists every class.
    TObjectPHP* const classWrapper;
    // In the order of their names.
    std::vector<tMemberDecl> methods;
    std::vector<tMember> constants;
};

} // namespace Korvane
