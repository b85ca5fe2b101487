/*
 * Presents a script object to PHP through the interface that the PHP runtime expects. Names are
 * converted between PHP's multibyte text and the engine's UTF-16, and values pass through
 * TValueSource and valueOf. Property access, calls and cloning first check whether the script has
 * ended, and then find nothing or do nothing. wrapObject makes the wrapper and hands it over to
 * the runtime.
 */
#include "engine/bridge/php/php_export.h"

#include "engine/bridge/php/php_object.h"
#include "engine/bridge/php/php_values.h"
#include "engine/core/encoding.h"
#include "engine/language/program/class.h"
#include "engine/language/program/script_object.h"

namespace Korvane {
namespace {

// A script object in PHP's hands. Once its script has been released or reset, it has no members.
class TScriptForPhp final : public php::IScriptObject {
public:
    explicit TScriptForPhp(IObject& object)
        : object(&object), scriptClass(boundScriptClass(object)), type(object.getClass())
    {}

    std::string className() const override { return std::string(toMultibyte(object->className())); }
    const void* classKey() const override { return type.get(); }
    std::shared_ptr<const void> classLease() const override
    {
        // Lets the holder keep the class alive independently of this wrapper. It is null if the
        // object has no class.
        return type ? type->retain() : nullptr;
    }

    std::string methodNames() const override
    {
        std::string names;
        if (!type)
            return names;
        for (const tMemberDecl& method : type->methods()) {
            // Each name is followed by a zero, the last one too: open and close give
            // "open\0close\0". Private and generated methods are not shown to PHP.
            if (!method.flags.hasAny(MethodFlag::isPrivate | MethodFlag::generated))
                names.append(toMultibyte(method.name)).push_back('\0');
        }
        return names;
    }

    bool readProperty(std::string_view name, php::IValueWriter& value) override
    {
        // If there is no such property, the writer is left untouched and the result is false.
        const tReading reading = read(name);
        if (reading)
            TValueSource(reading.value).writeTo(value);
        return bool(reading);
    }

    void writeProperty(std::string_view name, const php::IValueSource& value) override
    {
        // After the script's end a write is dropped without any sign to PHP.
        if (!hasEnded())
            object->scope().setProperty(fromMultibyte(name), valueOf(value), {});
    }

    bool testProperty(std::string_view name, php::PropertyTest test) override
    {
        const tReading reading = read(name);
        // The tests differ for a property that exists but is undefined: exists says yes, isSet
        // says no.
        switch (test) {
        case php::PropertyTest::isSet:
            return reading && !reading.value.isUndef();
        case php::PropertyTest::notEmpty:
            return reading && !reading.value.isEmpty();
        case php::PropertyTest::exists:
            break;
        }
        return bool(reading);
    }

    // The script's own error handler hears of an error, and PHP gets null.
    void call(std::string_view name, const php::IValueSource& arguments,
              php::IValueWriter& result) override
    {
        if (hasEnded())
            return;
        TValue answer;
        // A true result from the call means an error. Nothing is written then, just as when the
        // script has ended.
        if (!object->scope().call(fromMultibyte(name), valueOf(arguments), answer))
            TValueSource(answer).writeTo(result);
    }

    std::unique_ptr<php::IScriptObject> clone() override
    {
        // The copy comes back under a general interface, so it has to be asked for IObject. Null
        // stands for an ended script, a failed copy or a copy that is no IObject.
        const TUnknownPointerT<TUnknown> copy = hasEnded() ? nullptr : object->clone();
        auto* copied = copy ? static_cast<IObject*>(copy->queryInterface("IObject")) : nullptr;
        if (!copied)
            return nullptr;
        auto made = std::make_unique<TScriptForPhp>(*copied);
        // Gives back the reference that queryInterface added, and only after the new wrapper has
        // taken hold of the object.
        copied->release();
        return made;
    }

private:
    // Without a script class the object has no script that could end, so it stays usable.
    bool hasEnded() const { return scriptClass && !scriptClass->script(); }

    tReading read(std::string_view name) const
    {
        return hasEnded() ? tReading() : object->scope().getProperty(fromMultibyte(name), {});
    }

    const TObjectPointer object;
    const TExpClass* const scriptClass;
    const TClassPointer type;
};

} // namespace

void* TExportPHP::wrapObject(IObject& object)
{
    php::IRuntime* runtime = TObjectPHP::runtime();
    // Without a running PHP no wrapper is made, and the caller gets null.
    return runtime ? runtime->exportObject(std::make_unique<TScriptForPhp>(object)) : nullptr;
}

} // namespace Korvane
