#pragma once

#include "engine/object/model/class.h"

#include <ole2.h>

namespace Korvane {

class TExpClass;

// The class of an object that we serve, with its members numbered for COM: method i has the DISPID
// 0x10 + i and property i has 0x1000 + i. A number stays the same for as long as this object lives,
// also while the class of a script's top level grows.
class TServedClass {
public:
    static constexpr DISPID firstMethodId = 0x10;
    static constexpr DISPID firstPropertyId = 0x1000;

    explicit TServedClass(IObject& object);

    // Null if the object has no class.
    IClass* get() const { return typeClass.get(); }
    // Whether the script that has declared the class has been cleared or released.
    bool hasEnded() const;

    size_t methodCount() { return members().methods.size(); }
    size_t propertyCount() { return members().properties.size(); }
    // Null unless the number is that of a member of this kind.
    const tMemberDecl* method(DISPID id);
    const tMember* property(DISPID id);
    // Of a member of either kind; empty if there is none.
    TString memberName(DISPID id);

    // DISPID_UNKNOWN if there is none. A redefined member is the one of the derived class.
    DISPID findMethod(std::u16string_view name);
    DISPID findProperty(std::u16string_view name);
    // A method goes before a property.
    DISPID findMember(std::u16string_view name);
    // Does the work of GetIDsOfNames. No name of a parameter is ever known.
    HRESULT findIds(std::span<const LPOLESTR> names, DISPID* ids);

private:
    struct tMembers {
        std::vector<tMemberDecl> methods;
        std::vector<tMember> properties;
    };

    // Listed on first use, since many objects only pass through COM.
    tMembers& members();

    const TExpClass* const scriptClass;
    const TClassPointer typeClass;
    std::optional<tMembers> listed;
};

} // namespace Korvane
