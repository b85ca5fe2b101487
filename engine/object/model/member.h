#pragma once

#include "engine/core/flags.h"
#include "engine/core/value/value.h"
#include "engine/object/model/error.h"

namespace Korvane {

// Describes a variable or property. Debuggers see these bits.
enum class MemberFlag : uint32_t {
    declared = 0x1,
    // Stands for the object where a value is wanted.
    defaultMember = 0x2,
    // Takes the arguments of `new`.
    constructor = 0x4,
    constant = 0x8,
    // The value is known when the script is compiled.
    hasValue = 0x10,
    enumerated = 0x20,
    isPrivate = 0x40,
    isStatic = 0x80,
    indexed = 0x100,
    getter = 0x200,
    setter = 0x400,
};
void enableFlags(MemberFlag);

enum class MethodFlag : uint32_t {
    isPrivate = 0x1,
    event = 0x2,
    isStatic = 0x4,
    accessor = 0x8,
    generated = 0x10,
};
void enableFlags(MethodFlag);

// A variable or property, as its class lists it.
struct tMember {
    // Such as "private const max as int = 10".
    TString text() const;

    TString name;
    // The value if the flags say so; otherwise only its type counts.
    TValue value = {};
    TFlags<MemberFlag> flags = {};
    tSourcePos position = {};
};

// A method, as its class lists it.
struct tMemberDecl {
    TString name;
    TString text = {};
    TFlags<MethodFlag> flags = {};
    // Without a name if the method declares no result.
    tMember result = {};
    tSourcePos position = {};
};

// Such as "operator_plus". The code may be that of any token; `word` names one that is a keyword.
TString operatorMethodName(Operator code, std::u16string_view word = {});
// The operator that a method of this name serves, if any.
std::optional<Operator> operatorOfMethod(std::u16string_view methodName);

} // namespace Korvane
