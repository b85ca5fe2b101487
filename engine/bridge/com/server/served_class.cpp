/*
 * Gives the methods and properties of an object's class stable numbers and translates between
 * names and numbers. The class is listed on first use; from then on the lists only grow at their
 * ends, and a member's number is its index plus the first number of its kind. A lookup by number
 * sees only what is listed, while a lookup by name may add a member that the class has gained
 * since.
 */
#include "engine/bridge/com/server/served_class.h"

#include "engine/bridge/com/base/automation.h"
#include "engine/language/program/script_object.h"

#include <algorithm>

namespace Korvane {
namespace {

// 0x1000 - 0x10 = 4080 methods fit before the numbers of the properties begin.
constexpr size_t maxMethods = TServedClass::firstPropertyId - TServedClass::firstMethodId;
constexpr size_t maxProperties = UINT16_MAX;

template <typename Member>
std::vector<Member> atMost(size_t limit, std::vector<Member> members)
{
    members.resize(std::min(members.size(), limit));
    return members;
}

template <typename Member>
const Member* memberAt(const std::vector<Member>& members, DISPID firstId, DISPID id)
{
    // The lower bound is tested first, so that DISPID_UNKNOWN, which is -1, is refused before the
    // cast to an unsigned type. With firstId 0x1000, the number 0x1002 means index 2.
    const bool exists = id >= firstId && static_cast<size_t>(id - firstId) < members.size();
    return exists ? &members[id - firstId] : nullptr;
}

// A class may know more members than it has listed. Those get the next free numbers.
template <typename Member>
DISPID findId(std::vector<Member>& members, DISPID firstId, size_t limit, std::u16string_view name,
              auto findUnlisted)
{
    // Searched from the end, so that of several members with the same name the last one is found.
    for (size_t i = members.size(); i-- > 0;) {
        if (members[i].name.equals(name))
            return firstId + static_cast<DISPID>(i);
    }
    std::optional<Member> unlisted = findUnlisted();
    if (!unlisted || members.size() == limit)
        return DISPID_UNKNOWN;
    // Appending leaves the index, and so the number, of each earlier member as it was. It may move
    // the members themselves, so pointers from method() and property() should not be kept across a
    // search by name.
    members.push_back(std::move(*unlisted));
    return firstId + static_cast<DISPID>(members.size() - 1);
}

} // namespace

// The global object answers with a class that outlasts its script, so it is not asked.
TServedClass::TServedClass(IObject& object)
    : scriptClass(boundScriptClass(object)),
      typeClass(scriptClass ? const_cast<TExpClass*>(scriptClass) : object.getClass())
{}

bool TServedClass::hasEnded() const
{
    // An object without a script class cannot end in this sense.
    return scriptClass && !scriptClass->script();
}

TServedClass::tMembers& TServedClass::members()
{
    if (!listed && typeClass) {
        listed = tMembers{atMost(maxMethods, typeClass->methods()),
                          atMost(maxProperties, typeClass->properties())};
    }
    // Without a class both lists are empty, and lookups by number find nothing.
    return listed ? *listed : listed.emplace();
}

const tMemberDecl* TServedClass::method(DISPID id)
{
    return memberAt(members().methods, firstMethodId, id);
}

const tMember* TServedClass::property(DISPID id)
{
    return memberAt(members().properties, firstPropertyId, id);
}

TString TServedClass::memberName(DISPID id)
{
    if (const tMemberDecl* found = method(id))
        return found->name;
    const tMember* found = property(id);
    return found ? found->name : TString();
}

DISPID TServedClass::findMethod(std::u16string_view name)
{
    return findId(members().methods, firstMethodId, maxMethods, name,
                  [&] { return typeClass->findMethod(name); });
}

DISPID TServedClass::findProperty(std::u16string_view name)
{
    return findId(members().properties, firstPropertyId, maxProperties, name,
                  [&] { return typeClass->findProperty(name); });
}

DISPID TServedClass::findMember(std::u16string_view name)
{
    const DISPID id = findMethod(name);
    return id != DISPID_UNKNOWN ? id : findProperty(name);
}

HRESULT TServedClass::findIds(std::span<const LPOLESTR> names, DISPID* ids)
{
    if (!typeClass || hasEnded())
        return E_FAIL;
    if (names.empty())
        return S_OK;
    if (!names.data() || !ids)
        return E_POINTER;
    // Only the first name can be a member; any others would be names of its parameters. With more
    // than one name the result is therefore DISP_E_UNKNOWNNAME, even if the first was found and
    // its number filled in.
    std::fill_n(ids, names.size(), DISPID_UNKNOWN);
    ids[0] = findMember(asText(names[0]));
    return names.size() == 1 && ids[0] != DISPID_UNKNOWN ? S_OK : DISP_E_UNKNOWNNAME;
}

} // namespace Korvane
