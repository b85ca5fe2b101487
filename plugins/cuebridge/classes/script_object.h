#pragma once

#include "plugins/cuebridge/content.h"

#include <memory>
#include <optional>

namespace cuebridge {

// What a member answers. Nothing refuses the access, which the engine makes an error in the script.
using Answer = std::optional<CContent>;
constexpr std::nullopt_t refused = std::nullopt;

// Serves the members of one object of a script, each known by the number it was declared with.
class IScriptObject {
public:
    virtual ~IScriptObject() = default;

    virtual Answer callMethod(int member, const CContentView& arguments) = 0;
    virtual Answer getProperty(int member, const CContentView& index) = 0;
    // False refuses.
    virtual bool setProperty(int member, const CContentView& value, const CContentView& index) = 0;
};

// An object that stands for a part of one device.
class ScriptBase : public IScriptObject {
public:
    explicit ScriptBase(int device) : device(device) {}

protected:
    bool isComputer() const;

    const int device;
};

struct tPropertyRow {
    const char16_t* name;
    int member;
    unsigned flags = 0;
    // Only its type matters, which the compiler and the debugger see.
    tContent defaultValue = {kvlInt, 0, {}};
};

struct tMethodRow {
    const char16_t* name;
    int member;
    const char16_t* signature;
    unsigned flags = 0;
};

constexpr tContent emptyValue(uint32_t tag)
{
    return {tag, 0, {}};
}

constexpr tContent objectOfClass(const char16_t* name)
{
    return {kvlClassName, kvlBorrowed, {.text = name}};
}

// A class that scripts can import. It has no destructor, since the engine may release its objects
// after this module's destructors have run.
struct tScriptClass {
    // Gives the engine's empty class its members.
    void declareOn(KVL_Object* userClass);

    // A new object for the device. Undef if the class has not been declared.
    CContent newObject(int device) const;

    const char16_t* name;
    std::span<const tPropertyRow> properties;
    std::span<const tMethodRow> methods;
    std::unique_ptr<IScriptObject> (*create)(int device);
    // Whether the class itself serves members, as an object for the computer.
    bool isStatic = false;

    KVL_Object* handle = nullptr;
};

template <typename Object>
std::unique_ptr<IScriptObject> makeObject(int device)
{
    return std::make_unique<Object>(device);
}

extern tScriptClass cpuClass;
extern tScriptClass memoryClass;
extern tScriptClass boardClass;
extern tScriptClass emulationClass;

} // namespace cuebridge
