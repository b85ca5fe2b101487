#pragma once

#include "engine/bridge/com/base/automation.h"
#include "engine/object/model/member.h"

#include <array>
#include <map>
#include <string>

namespace Korvane {

class TObjectCom;

// What it takes to invoke a member.
struct tComSignature {
    static constexpr int32_t maxArguments = 16;
    // As the optional count: the last parameter stands for any number of arguments.
    static constexpr int32_t variableCount = -1;

    DISPID dispid = 0;
    int32_t paramCount = 0;
    int32_t optionalCount = 0;
    VARTYPE resultType = VT_EMPTY;
    std::array<VARTYPE, maxArguments> paramTypes = {};
};

struct tComMethod : tComSignature {
    tMemberDecl describe(std::u16string_view name) const;

    std::u16string text = {};
    TFlags<MethodFlag> flags = {};
    // Set for a method that the bridge supplies itself.
    HRESULT (TObjectCom::*handler)(const TValue& arguments, TValue& result) = nullptr;
};

// The parameters are those of the put, if there is one, and then all count as optional.
struct tComProperty : tComSignature {
    tMember describe(std::u16string_view name) const;
    // That of a constant, otherwise the empty value of the property's type.
    TValue value() const;

    TFlags<MemberFlag> flags = {};
    TVariant constant = {};
};

// The members that type information describes. Scripts on several threads may read one table, so it
// holds none of the engine's own strings and values.
struct tComMembers {
    template <typename Record>
    using Table = std::map<std::u16string, Record, tLessIgnoringCase>;

    // The methods that type information names as the type's constructor and destructor.
    static constexpr std::u16string_view constructorName = u"COM_CONSTRUCTOR";
    static constexpr std::u16string_view destructorName = u"COM_DESTRUCTOR";

    // Adds the members of an object's own interface.
    void readTypeInfo(ITypeInfo& type) { read(type, {}); }
    // Adds the functions of an outgoing interface, as private events.
    void readEvents(ITypeInfo& type) { read(type, MethodFlag::isPrivate | MethodFlag::event); }

    const tComMethod* findMethod(std::u16string_view name) const;
    const tComProperty* findProperty(std::u16string_view name) const;

    Table<tComMethod> methods;
    Table<tComProperty> properties;
    bool hasStatic = false;

private:
    void read(ITypeInfo& type, TFlags<MethodFlag> commonFlags);
    void addSpecialMethod(std::u16string_view name, MEMBERID id);
    void addFunction(ITypeInfo& type, const FUNCDESC& function, TFlags<MethodFlag> flags);
    void addAccessor(std::u16string name, const FUNCDESC& function);
    void addVariable(ITypeInfo& type, const VARDESC& variable);
    void replaceProperty(std::u16string name, tComProperty property);
};

} // namespace Korvane
