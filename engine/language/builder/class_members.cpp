#include "engine/language/builder/builder.h"
#include "engine/language/syntax/source_text.h"

// The parser grows a class by these, and each builds the code that it adds.
namespace Korvane {

using Kind = TExpFunction::Kind;

bool TExpClass::addStatement(const tStatement& statement)
{
    const bool added = TBuilder::append(*this, body, statement);
    fitTables();
    return added;
}

bool TExpClass::addStaticStatement(const tStatement& statement)
{
    const bool added = TBuilder::append(*this, staticConstructor, statement);
    fitTables();
    return added;
}

bool TExpClass::addFunction(const tFunction& function)
{
    const bool isEvent = function.flags.has(MethodFlag::event);
    const TExpFunction* compiled = compile(function, isEvent ? Kind::event : Kind::plain);
    if (compiled)
        list(*compiled);
    return compiled;
}

bool TExpClass::addProperty(const tProperty& property)
{
    TExpFunction* getter = property.getter ? compile(*property.getter, Kind::getter) : nullptr;
    TExpFunction* setter = property.setter ? compile(*property.setter, Kind::setter) : nullptr;
    if ((property.getter && !getter) || (property.setter && !setter))
        return false;
    if (getter && setter)
        getter->link(*setter);

    const TExpFunction* first = setter && (property.setterIsFirst || !getter) ? setter : getter;
    if (first) {
        list(*first);
        accessors.emplace(memberLayout.add(property.variable.name, TLayout::Kind::variable), first);
    }
    const bool added = TBuilder::append(*this, body, property.variable);
    fitTables();
    return added;
}

TExpFunction* TExpClass::compile(const tFunction& function, Kind kind)
{
    TExpFunction& compiled = newFunction(kind, memberDecl(function));
    return TBuilder::define(*this, compiled, function) ? &compiled : nullptr;
}

} // namespace Korvane
