/*
 * Keeps a tree of names in which an entry points either to a class or to a plain node made on the
 * way to one; each node guards its entries with a mutex of its own, held for one step at a time.
 */
#include "engine/bridge/com/client/class_node.h"

namespace Korvane {

TClassCom* TClassCom::findEntry(std::u16string_view name)
{
    const std::lock_guard lock(mutex);
    const auto found = entries.find(name);
    return found != entries.end() ? found->second : nullptr;
}

void TClassCom::addClass(TClassCom& added, std::u16string_view name)
{
    addEntry(added, name);
    TClassCom* node = this;
    // For "Scripting.Dictionary" this enters "Scripting", and "Dictionary" is then added in that
    // node.
    for (size_t dot; (dot = name.find(u'.')) != name.npos; name.remove_prefix(dot + 1))
        node = &node->enter(name.substr(0, dot));
    node->addEntry(added, name);
}

void TClassCom::replaceClass(TClassCom& added, std::u16string_view name)
{
    const std::lock_guard lock(mutex);
    entries[std::u16string(name)] = &added;
}

void TClassCom::addEntry(TClassCom& added, std::u16string_view name)
{
    const std::lock_guard lock(mutex);
    if (!name.empty())
        entries.emplace(name, &added);
}

TClassCom& TClassCom::enter(std::u16string_view name)
{
    const std::lock_guard lock(mutex);
    TClassCom*& entry = entries[std::u16string(name)];
    if (!entry)
        entry = ownNodes.emplace_back(std::make_unique<TClassCom>(name)).get();
    return *entry;
}

} // namespace Korvane
