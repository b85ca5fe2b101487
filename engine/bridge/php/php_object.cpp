#include "engine/bridge/php/php_object.h"

#include "engine/bridge/php/php_values.h"
#include "engine/bridge/php/runtime_module.h"
#include "engine/core/encoding.h"
#include "engine/system/native/console.h"

#include <algorithm>

namespace Korvane {
namespace {

class TConsoleLog final : public php::IHost {
public:
    void log(std::string_view text) override { console().log(fromMultibyte(text)); }
};

// Set once a fatal error has ended PHP. The operation that met it fails as any other would, and
// every later call fails as a whole.
bool phpHasEnded = false;

Error errorOf(php::Outcome outcome, Error missing)
{
    switch (outcome) {
    case php::Outcome::done:
        return Error::ok;
    case php::Outcome::missing:
        return missing;
    case php::Outcome::fatal:
        phpHasEnded = true;
        break;
    case php::Outcome::failed:
        break;
    }
    return Error::argumentsMismatch;
}

// Names that cannot be PHP's are empty, and so found nowhere.
std::string narrow(std::u16string_view text)
{
    return std::string(toMultibyte(text));
}

template <typename Member>
auto findByName(const std::vector<Member>& members, std::u16string_view name)
{
    return std::find_if(members.begin(), members.end(),
                        [&](const Member& member) { return member.name.equals(name); });
}

} // namespace

php::IRuntime* TObjectPHP::runtime()
{
    static TConsoleLog log;
    static php::IRuntime* const started = loadPhpRuntime(log);
    return started;
}

TObjectPHP::TObjectPHP(Kind kind, TString className, php::tPhpClass* phpClass,
                       php::tPhpValue* value, TObjectPHP* classWrapper)
    : kind(kind), declaredName(std::move(className)), entry(phpClass), value(value),
      classWrapper(classWrapper)
{
    if (kind == Kind::globals)
        methods.push_back({u"...", u"...(...)"});
}

TObjectPHP::~TObjectPHP()
{
    if (value)
        runtime()->release(value);
}

void TObjectPHP::readClass()
{
    if (kind != Kind::phpClass || !entry)
        return;
    const std::string signatures = runtime()->methodSignatures(entry);
    for (std::string_view rest = signatures; !rest.empty();) {
        const std::string_view signature = rest.substr(0, rest.find('\0'));
        rest.remove_prefix(std::min(signature.size() + 1, rest.size()));
        tMemberDecl method{fromMultibyte(signature.substr(0, signature.find('('))),
                           fromMultibyte(signature)};
        const auto place = std::lower_bound(methods.begin(), methods.end(), method.name,
                                            [](const tMemberDecl& listed, const TString& name) {
                                                return listed.name.compare(name) < 0;
                                            });
        if (place != methods.end() && place->name.equals(method.name))
            *place = std::move(method);
        else
            methods.insert(place, std::move(method));
    }

    TValue listed;
    TValueBuilder builder(listed);
    runtime()->writeConstants(entry, builder);
    if (!listed.isArray())
        return;
    for (const tArrayElement& constant : listed.asArray()) {
        constants.push_back({constant.name, constant.value,
                             MemberFlag::isStatic | MemberFlag::hasValue | MemberFlag::constant});
    }
}

void* TObjectPHP::queryInterface(std::string_view name)
{
    const bool asked = (name == "IPhpObject" && kind == Kind::object) ||
                       (name == "IPhpResource" && kind == Kind::resource);
    if (asked)
        return value ? runtime()->copy(value) : nullptr;
    if (name == "IPhpObject" || name == "IPhpResource")
        return nullptr;
    return IObject::queryInterface(name);
}

IClass* TObjectPHP::getClass()
{
    return classWrapper ? &classWrapper->asClass() : this;
}

IScope* TObjectPHP::staticScope()
{
    return classWrapper ? &classWrapper->scope() : this;
}

tReading TObjectPHP::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    // A constant of the class hides a property of the same name.
    if (classWrapper) {
        if (tReading constant = classWrapper->scope().getProperty(name, index, caller))
            return constant;
    } else if (const auto constant = findByName(constants, name); constant != constants.end()) {
        return tReading::of(constant->value, index);
    }
    if (kind != Kind::object || phpHasEnded)
        return {};

    TValue read;
    TValueBuilder builder(read);
    if (errorOf(runtime()->readProperty(value, narrow(name), builder), Error::variableNotFound) !=
        Error::ok)
        return {};
    return tReading::of(read, index);
}

Error TObjectPHP::setProperty(const TString& name, const TValue& written, const TValue&, tCaller)
{
    if (kind != Kind::object)
        return Error::missingObject;
    if (phpHasEnded)
        return Error::variableNotFound;
    const php::Outcome outcome =
        runtime()->writeProperty(value, narrow(name), TValueSource(written));
    return errorOf(outcome, Error::variableNotFound) == Error::ok ? Error::ok
                                                                  : Error::variableNotFound;
}

tErrorInfo TObjectPHP::call(const TString& name, const TValue& arguments, TValue& result, tCaller)
{
    if (phpHasEnded)
        return Error::generalRuntime;
    php::IRuntime& php = *runtime();
    const TArgumentSource passed(arguments);
    TValueBuilder answer(result);
    if (kind == Kind::object)
        return errorOf(php.callMethod(value, narrow(name), passed, answer),
                       Error::functionNotFound);
    // On PHP's global namespace, or a static method.
    const std::string function =
        kind == Kind::globals ? "\\" + narrow(name) : narrow(declaredName) + "::" + narrow(name);
    return errorOf(php.callFunction(function, passed, answer), Error::functionNotFound);
}

TObjectPointer TObjectPHP::createInstance(const TValue& arguments, const tEventTarget&)
{
    if (kind != Kind::phpClass || !entry || phpHasEnded)
        return nullptr;
    php::Outcome outcome;
    php::tPhpValue* made = runtime()->newObject(entry, TArgumentSource(arguments), outcome);
    errorOf(outcome, Error::creatingObject);
    if (!made)
        return nullptr;
    return makeUnknown<TObjectPHP>(Kind::object, declaredName, entry, made, this);
}

std::optional<tMemberDecl> TObjectPHP::findMethod(std::u16string_view name)
{
    const auto found = findByName(methods, name);
    return found != methods.end() ? std::optional(*found) : std::nullopt;
}

std::optional<tMember> TObjectPHP::findProperty(std::u16string_view name)
{
    const auto found = findByName(constants, name);
    return found != constants.end() ? std::optional(*found) : std::nullopt;
}

std::shared_ptr<const void> TObjectPHP::retain()
{
    return std::make_shared<TObjectPointer>(this);
}

} // namespace Korvane
