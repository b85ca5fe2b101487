/*
 * Collects variables into sets ordered by name and writes them as nested nodes: value, name,
 * flags, number of children, then the children. writeNode calls itself for each child and lets
 * listChildren find what lies beneath it. Depth, the number of entries and the size of the output
 * are bounded, since values can refer to each other in circles. A failure is never cleared, so one
 * look at ok() after the last write is enough.
 */
#include "engine/language/debug/variable_tree.h"

#include "engine/core/value/nesting.h"
#include "engine/language/program/script_object.h"
#include "engine/object/model/value_members.h"

#include <algorithm>

namespace Korvane {
namespace {

// The variables of a frame lie at depth 0.
constexpr int maxExpandedDepth = 4;
// An array or a class with this many entries is shown without them.
constexpr size_t elementLimit = 50;
// Before compression.
constexpr int64_t maxOutputSize = 16 << 20;

// Takes a lower bound of the value's serialised size off the budget; false as soon as that is
// spent. Arrays share their parts, so a value can be far larger than the memory it takes.
bool fitsInto(int64_t& budget, const TValue& value)
{
    constexpr int64_t leastElementSize = 6;
    if (value.isString())
        budget -= value.asString().length() * sizeof(char16_t);
    else if (value.isBuffer())
        budget -= value.asBuffer().size();

    // Arrays nested too deeply are not entered, and leaving their parts uncounted keeps the sum a
    // lower bound.
    const auto nesting = TNesting::ofArrays();
    if (!value.isArray() || !nesting)
        return budget >= 0;
    // Every level draws on the same budget. Two nameless elements that each hold a string of three
    // characters cost 2 * (6 + 6) = 24.
    return std::ranges::all_of(value.asArray(), [&](const tArrayElement& element) {
        budget -= leastElementSize + element.name.length() * sizeof(char16_t);
        return fitsInto(budget, element.value);
    });
}

TDebugVariables listElements(const TArray& array)
{
    TDebugVariables elements;
    if (array.count() >= elementLimit)
        return elements;
    for (uint32_t index = 0; index < array.count(); ++index) {
        const auto& [value, name] = array[index];
        // A nameless element goes by its index. If element 0 is named 1 and element 1 has no name,
        // both are called 1 and only the latter is kept.
        elements.add({name.isEmpty() ? TString::fromUInt(index) : name, value});
    }
    return elements;
}

template <typename Read>
TDebugVariables readProperties(const std::vector<tMember>& properties, Read read)
{
    TDebugVariables values;
    for (const tMember& property : properties) {
        if (tReading reading = property.name.isEmpty() ? tReading() : read(property.name))
            values.add({property.name, std::move(reading.value)});
    }
    return values;
}

TDebugVariables listProperties(IObject& object)
{
    IClass* type = object.getClass();
    const std::vector<tMember> properties = type ? type->properties() : std::vector<tMember>();
    // Checked before the first getter runs: 49 properties are read, 50 are not.
    if (properties.size() >= elementLimit)
        return {};
    return readProperties(
        properties, [&](const TString& name) { return object.scope().getProperty(name, {}); });
}

// Those that values of all types have are left out.
TDebugVariables listBuiltInProperties(const TValue& value)
{
    return readProperties(valueClass(value.type()).ownProperties(), [&](const TString& name) {
        const tValuePropertyEntry* entry = findValueProperty(name)[value.type()];
        return entry ? entry->getter(value, {}) : tReading();
    });
}

TDebugVariables listChildren(const TValue& value, Expansion expansion)
{
    if (value.isArray())
        return listElements(value.asArray());
    IObject* object = value.isObject() ? objectOf(value) : nullptr;
    if (const tBinding binding = object ? bindingOf(*object) : tBinding())
        return listMembers(*binding.self);

    if (expansion == Expansion::storedOnly)
        return {};
    if (object)
        return listProperties(*object);
    return value.isDefined() && !value.isObject() ? listBuiltInProperties(value)
                                                  : TDebugVariables();
}

} // namespace

bool TDebugVariables::tByName::operator()(const tDebugVariable& a, const tDebugVariable& b) const
{
    return compareFoldedNames(a.name, b.name) < 0;
}

void TDebugVariables::add(tDebugVariable variable)
{
    // A set ignores an insertion whose key it already holds, so the earlier variable has to go
    // first.
    sorted.erase(variable);
    sorted.insert(std::move(variable));
}

TDebugVariables listMembers(TObjectScript& object)
{
    TDebugVariables members;
    const TLayout& layout = scriptClassOf(object)->layout();
    for (const uint32_t slot : layout.listVariables()) {
        // The name is copied unit by unit, because other threads may be running the class.
        if (const tVariable variable = object.variables()[slot]; variable.isDeclared())
            members.add({layout.nameOf(slot).view(), variable.value, variable.flags()});
    }
    return members;
}

void TVariableTreeWriter::writeValue(const TValue& value)
{
    // What is already in the buffer counts too. With 16777000 bytes written, 216 are left, and a
    // string of 109 characters, 218 bytes, is refused before any of it is serialised.
    int64_t budget = maxOutputSize - static_cast<int64_t>(output.size());
    failed = failed || !fitsInto(budget, value) || !value.serialize(output);
}

void TVariableTreeWriter::writeTree(const TDebugVariables& variables, Expansion expansion)
{
    writeNode({}, variables, 0, expansion);
}

void TVariableTreeWriter::writeNode(const tDebugVariable& variable, const TDebugVariables& children,
                                    int childDepth, Expansion expansion)
{
    writeValue(variable.value);
    writeValue(variable.name);
    TByteWriter writer(output);
    writer.little(variable.flags.bits());
    writer.little(static_cast<uint32_t>(children.size()));
    failed |= !writer.ok();

    for (const tDebugVariable& child : children) {
        // The count above is already written, so the node stays incomplete. Going on would only
        // walk the rest of a tree that might be huge.
        if (failed)
            return;
        // The root's children have depth 0. Those at depth 4 still get children, and these, at
        // depth 5, are written without any.
        const bool isExpanded = childDepth <= maxExpandedDepth;
        // Only the root's children may be expanded by getters, so what a getter returns is not
        // asked for its own properties.
        writeNode(child, isExpanded ? listChildren(child.value, expansion) : TDebugVariables(),
                  childDepth + 1, Expansion::storedOnly);
    }
}

} // namespace Korvane
