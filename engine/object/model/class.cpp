#include "engine/object/model/class.h"

#include <algorithm>

namespace Korvane {
namespace {

template <typename Member>
std::vector<Member> listFromRoot(IClass* leaf, std::vector<Member> (IClass::*listOwn)())
{
    std::vector<IClass*> lineage;
    for (IClass* ancestor = leaf; ancestor; ancestor = ancestor->baseClass())
        lineage.push_back(ancestor);
    std::ranges::reverse(lineage);

    std::vector<Member> members;
    for (IClass* ancestor : lineage)
        std::ranges::move((ancestor->*listOwn)(), std::back_inserter(members));
    return members;
}

} // namespace

std::vector<tMemberDecl> IClass::methods()
{
    return listFromRoot(this, &IClass::ownMethods);
}

std::vector<tMember> IClass::properties()
{
    return listFromRoot(this, &IClass::ownProperties);
}

} // namespace Korvane
