#include "engine/object/model/object.h"

#include "engine/object/model/class.h"
#include "engine/object/registry/export_registry.h"

namespace Korvane {
namespace {

template <typename Member>
void appendParagraph(TString& listing, const std::vector<Member>& members, auto textOf)
{
    for (const Member& member : members) {
        if (!member.name.isEmpty())
            listing.append(std::invoke(textOf, member) + u'\n');
    }
    if (!members.empty())
        listing.append(u'\n');
}

} // namespace

void* IObject::queryInterface(std::string_view name)
{
    if (name != "IObject")
        return TExportRegistry::instance().wrapObject(*this, name);
    addRef();
    return this;
}

TString IObject::dump()
{
    const TClassPointer described = getClass();
    if (!described)
        return {};
    TString listing = TString(u"\nClass: ") + described->name() + u"\n===============\n";
    appendParagraph(listing, described->methods(), &tMemberDecl::text);
    appendParagraph(listing, described->properties(), &tMember::text);
    return listing;
}

bool IObject::callOperatorMethod(Operator code, const TValue& argument, TValue& answer)
{
    const TString name = operatorMethodName(code);
    IClass* ownClass = getClass();
    if (!ownClass || !ownClass->findMethod(name))
        return false;
    const TObjectPointer keptAlive = this;
    return !scope().call(name, argument, answer);
}

tErrorInfo tEventTarget::fire(std::u16string_view event, const TValue& arguments, TValue& result,
                              tCaller caller) const
{
    // The handler may release both the owner and the object that this record belongs to.
    const TObjectPointer receiver = owner.get();
    if (!receiver)
        return {};
    caller.access.set(Access::probe);
    const tErrorInfo error =
        receiver->scope().call(eventHandlerName(memberName, event), arguments, result, caller);
    return error.isMissingFunction() ? tErrorInfo() : error;
}

TString eventHandlerName(std::u16string_view memberName, std::u16string_view event)
{
    constexpr std::u16string_view prefix = u"on_";
    TString name;
    name.reserve(prefix.size() + memberName.size() + 1 + event.size());
    name.append(prefix);
    name.append(memberName);
    name.append(u'_');
    name.append(event);
    return name;
}

} // namespace Korvane
