#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the engine and the module that hosts PHP say to each other. That module is linked to PHP's
// library and loaded on first use, so that the engine works where PHP is not installed. Neither
// links the other: each hands the other objects of these interfaces. Texts are PHP's bytes.
namespace Korvane::php {

// A PHP object or resource that the engine holds. Only the module looks inside.
struct tPhpValue;
// A PHP class.
struct tPhpClass;

// Receives one value as a stream of parts. An array is beginArray(), then a key and a value for
// each element, then endArray().
class IValueWriter {
public:
    virtual void writeNull() = 0;
    virtual void writeBool(bool value) = 0;
    virtual void writeInteger(int64_t value) = 0;
    virtual void writeDouble(double value) = 0;
    virtual void writeBytes(std::string_view bytes) = 0;
    virtual void beginArray() = 0;
    virtual void writeIndex(int64_t key) = 0;
    virtual void writeName(std::string_view key) = 0;
    virtual void endArray() = 0;
    // Takes over the value. The class is that of an object, and null for a resource.
    virtual void writePhpValue(tPhpValue* value, tPhpClass* phpClass,
                               std::string_view className) = 0;

protected:
    ~IValueWriter() = default;
};

// A value that can say what it is.
class IValueSource {
public:
    virtual void writeTo(IValueWriter& out) const = 0;

protected:
    ~IValueSource() = default;
};

// How an operation in PHP has ended.
enum class Outcome : uint8_t {
    done,
    // No such function, method, class or property.
    missing,
    // PHP has thrown, called exit() or refused; the message is in the log.
    failed,
    // A fatal error has ended PHP for this process.
    fatal,
};

// What isset(), empty() and property_exists() ask.
enum class PropertyTest : uint8_t { isSet, notEmpty, exists };

// A script object in PHP's hands. PHP calls it on the thread that it runs on.
class IScriptObject {
public:
    virtual ~IScriptObject() = default;

    // Objects of one script class answer the same class and key. The key is that class's for as
    // long as a holder of the lease lives, or for good where there is no lease.
    virtual std::string className() const = 0;
    virtual const void* classKey() const = 0;
    virtual std::shared_ptr<const void> classLease() const = 0;
    // The names of the methods, each ended by a zero byte.
    virtual std::string methodNames() const = 0;

    // False if there is no such property.
    virtual bool readProperty(std::string_view name, IValueWriter& value) = 0;
    virtual void writeProperty(std::string_view name, const IValueSource& value) = 0;
    virtual bool testProperty(std::string_view name, PropertyTest test) = 0;
    // The arguments are undef for none, the argument itself, or an array of several. A failed
    // call gives null.
    virtual void call(std::string_view name, const IValueSource& arguments,
                      IValueWriter& result) = 0;
    // Null if the object gives no copy.
    virtual std::unique_ptr<IScriptObject> clone() = 0;
};

// The engine, as the module sees it.
class IHost {
public:
    // What PHP has printed or reported, as it comes.
    virtual void log(std::string_view text) = 0;

protected:
    ~IHost() = default;
};

// The one PHP runtime of the process. Every operation is guarded: whatever PHP throws or fails
// ends up as the outcome, and once a fatal error has happened every operation answers fatal.
// Arguments are written as an array whose elements count in their order, whatever their keys.
class IRuntime {
public:
    virtual Outcome callFunction(std::string_view name, const IValueSource& arguments,
                                 IValueWriter& result) = 0;
    virtual Outcome callMethod(tPhpValue* object, std::string_view name,
                               const IValueSource& arguments, IValueWriter& result) = 0;
    virtual Outcome readProperty(tPhpValue* object, std::string_view name, IValueWriter& value) = 0;
    virtual Outcome writeProperty(tPhpValue* object, std::string_view name,
                                  const IValueSource& value) = 0;
    // Null unless the constructor has run without throwing.
    virtual tPhpValue* newObject(tPhpClass* phpClass, const IValueSource& arguments,
                                 Outcome& outcome) = 0;

    // Null if PHP knows no class of that name, which may be loaded on demand. Otherwise the name
    // becomes the one that the class was declared with.
    virtual tPhpClass* findClass(std::string& name) = 0;
    // False for the class of a script object that has come back from PHP: its name may be that of
    // a class of PHP's own.
    virtual bool isDeclared(tPhpClass* phpClass) = 0;
    // The public methods that scripts may call, each as "name(arg1, arg2=undef)" and a zero byte.
    virtual std::string methodSignatures(tPhpClass* phpClass) = 0;
    // An array of the constants by their names.
    virtual void writeConstants(tPhpClass* phpClass, IValueWriter& constants) = 0;

    // A PHP object that stands for the script object. Null once PHP has ended.
    virtual tPhpValue* exportObject(std::unique_ptr<IScriptObject> object) = 0;
    // One more holder of the same object or resource.
    virtual tPhpValue* copy(tPhpValue* value) = 0;
    // Does nothing once PHP has ended.
    virtual void release(tPhpValue* value) = 0;

protected:
    ~IRuntime() = default;
};

// The module's one export. Starts PHP the first time, and answers null if it cannot. PHP ends
// when the process does.
using StartRuntime = IRuntime*(IHost& host);
inline constexpr const char* startRuntimeExport = "KVPHP_StartRuntime";

} // namespace Korvane::php
