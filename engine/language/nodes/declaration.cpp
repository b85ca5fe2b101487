/*
 * Makes the value of a `dim` and puts it into the frame or the running object. make() picks one of
 * two shorter nodes where the declaration allows it, and the general TExpDim otherwise. In the
 * general node evaluate(), execute() and store() share makeValue(), which starts from the blank
 * value or builds a sized array, and declare(), which sends the result to its home. An error met
 * while the value is made stays in the frame until it is raised again at the declaration's
 * position, and nothing is declared from a failed value.
 */
#include "engine/language/nodes/declaration.h"

#include "engine/language/program/lookup.h"

namespace Korvane {
namespace {

// The most elements that a declaration may ask for: as many as 2 GB hold with their names.
constexpr int32_t maxArraySize = INT32_MAX / (sizeof(TValue) + sizeof(TString));

// What an assignment starts from: the prototype itself, or an empty strict array if there is an
// element type or a size. A strict result also keeps make() from picking either of the shorter
// nodes.
TValue blankOf(const tDeclaration& declaration)
{
    const bool hasElementType = declaration.flags.has(MemberFlag::indexed);
    if (!hasElementType && !declaration.size)
        return declaration.prototype;
    TArray array;
    if (hasElementType && !declaration.prototype.isUndef())
        array.setDefaultElement(declaration.prototype);
    TValue value = std::move(array);
    value.setStrict(true);
    return value;
}

// Gives the object a constant for each element of the enum whose name has a slot in the layout of
// its class; other names are passed over. Of the enum's own flags only isPrivate carries over, so
// a setter or constructor flag does not reach the members.
void declareEnumMembers(TObjectScript& object, const TValue& members, TFlags<MemberFlag> enumFlags)
{
    const TFlags<MemberFlag> flags = (enumFlags & MemberFlag::isPrivate) | MemberFlag::declared |
                                     MemberFlag::constant | MemberFlag::hasValue;
    for (const auto& [value, name] : members.asArray()) {
        if (const auto slot = scriptClassOf(object)->layout().find(name, TLayout::Kind::enumMember))
            object.variables().set(*slot, value, flags);
    }
}

// `dim name = term` for a local variable that has no type, which stands in for TExpDim. Its value
// is the initializer's, made in the variable's slot; a declaration without one stays a TExpDim.
class TExpDimLocal final : public TExpDim {
public:
    using TExpDim::TExpDim;

    void execute(tFrame& frame) const override
    {
        const TExpTerm* initializer = initialValue();
        frame.pushMade([&] { return initializer->evaluate(frame); });
        TValue& variable = frame.locals[frame.declared - 1];
        // A variable without a type is not strict, whatever the initializer's value was.
        variable.setStrict(false);
        if (frame.failed()) [[unlikely]] {
            // The value was made in the slot itself, so a failure has to take the slot off again
            // before the error is raised.
            frame.popTo(frame.declared - 1);
            frame.context.raiseError(frame.context.error.code, position);
        }
    }
};

// `dim name` or `dim name = term` for a member without a type, a size, or a part in the arguments
// of `new`, which stands in for TExpDim as a statement: it declares the member with its value.
class TExpDimMember final : public TExpDim {
public:
    using TExpDim::TExpDim;

    static bool suits(const tDeclaration& declaration, const TValue& blank)
    {
        // Constructor, setter and enumerated members need the further steps of declareMember(),
        // which this node leaves out.
        return blank.isUndef() && !blank.isStrict() &&
               !declaration.flags.hasAny(MemberFlag::constructor | MemberFlag::setter |
                                         MemberFlag::enumerated);
    }

    void execute(tFrame& frame) const override
    {
        const TExpTerm* initializer = initialValue();
        TValue value = initializer ? initializer->evaluate(frame) : blank();
        value.setStrict(false);
        if (frame.failed()) [[unlikely]]
            return frame.context.raiseError(frame.context.error.code, position);
        if (!frame.self().variables().declare(memberSlot(), std::move(value), memberFlags()))
            frame.context.raiseError(Error::alreadyDeclared, position);
    }
};

} // namespace

std::unique_ptr<TExpDim> TExpDim::make(const tDeclaration& declaration, TExpTermPointer initializer,
                                       TExpTermPointer size, Home home, uint32_t slot)
{
    if (home == Home::local && initializer && !size && !blankOf(declaration).isStrict()) {
        return std::make_unique<TExpDimLocal>(declaration, std::move(initializer), nullptr, home,
                                              slot);
    }
    if (home == Home::member && !size && TExpDimMember::suits(declaration, blankOf(declaration))) {
        return std::make_unique<TExpDimMember>(declaration, std::move(initializer), nullptr, home,
                                               slot);
    }
    return std::make_unique<TExpDim>(declaration, std::move(initializer), std::move(size), home,
                                     slot);
}

// Members are set in the order in which the class declares them. constantInitializer reads
// initializerIsConstant, so it must stay below it there.
TExpDim::TExpDim(const tDeclaration& declaration, TExpTermPointer initializer, TExpTermPointer size,
                 Home home, uint32_t slot)
    : TExpTerm(declaration.position), name(declaration.name), flags(declaration.flags),
      prototype(declaration.prototype), initializer(std::move(initializer)),
      initializerIsConstant(declaration.initializer &&
                            declaration.initializer->kind == TermKind::constant),
      constantInitializer(initializerIsConstant ? declaration.initializer->value : TValue()),
      size(std::move(size)), blankValue(blankOf(declaration)), home(home), slot(slot)
{}

TValue TExpDim::evaluate(tFrame& frame) const
{
    TValue value = makeValue(frame, nullptr);
    // The caller gets the value as it was made. For a member that takes constructor arguments,
    // this can differ from what declareMember() stores.
    declare(frame, TValue(value));
    return value;
}

void TExpDim::execute(tFrame& frame) const
{
    declare(frame, makeValue(frame, nullptr));
}

void TExpDim::store(tFrame& frame, TValue&& given, TValue* readBack) const
{
    TValue value = makeValue(frame, &given);
    // Reads back the value after its assignment to the blank one, not the raw `given`, and must
    // come before the move below.
    if (readBack)
        *readBack = value;
    declare(frame, std::move(value));
}

TValue TExpDim::makeValue(tFrame& frame, TValue* given) const
{
    if (size) [[unlikely]]
        return makeArray(frame, given);
    TValue value = blankValue;
    // A given value takes the place of the initializer, which is then not evaluated at all.
    if (given)
        value.assign(std::move(*given));
    else if (initializer)
        value.assign(initializer->evaluate(frame));
    return value;
}

// Answers a value only where declaring the member needs no evaluation. Unlike TExpDimMember it
// lets constructor members through, and passes that flag on in the result.
std::optional<tPlainMember> TExpDim::plainMember() const
{
    const bool runsNoCode = home == Home::member && !size && blankValue.isUndef() &&
                            !blankValue.isStrict() &&
                            !flags.hasAny(MemberFlag::setter | MemberFlag::enumerated) &&
                            (!initializer || initializerIsConstant);
    if (!runsNoCode)
        return std::nullopt;
    // As makeValue() and declareMember() make it.
    TValue value = blankValue;
    if (initializer)
        value.assign(constantInitializer);
    return tPlainMember{slot, flags, std::move(value), flags.has(MemberFlag::constructor)};
}

TValue TExpDim::makeArray(tFrame& frame, const TValue* given) const
{
    const int32_t count = size->evaluate(frame).toInt();
    if (frame.failed())
        return {};
    // A count of 0 or less, as in `dim a[0]`, ends here before the initializer has run.
    if (count <= 0) {
        frame.context.raiseError(Error::missingArrayCount, position);
        return {};
    }

    TValue array = blankValue;
    // A count above maxArraySize stops ahead of fillArray(), so nothing is allocated for it.
    // Adding to the present flags keeps typedElements, which fillArray() may have set.
    const bool isMade = count <= maxArraySize && fillArray(frame, array, count, given) &&
                        array.asArray().setFlags(array.asArray().flags() | ArrayFlag::fixedSize);
    // An error that is already in the frame, such as one from the initializer, is kept instead of
    // being replaced by dimVariable.
    if (!isMade && !frame.failed())
        frame.context.raiseError(Error::dimVariable, position);
    return array;
}

bool TExpDim::fillArray(tFrame& frame, TValue& array, int32_t count, const TValue* given) const
{
    if (given)
        return array.fill(*given, count);

    if (initializer) {
        const TValue first = initializer->evaluate(frame);
        if (frame.failed())
            return false;
        // The first result decides. With a count of 3, a constant 7 is handed to fill() as one
        // value, and so is an array that has elements. Anything else, an empty constant array
        // included, goes through the callback below.
        if (first.count() != 0 || (initializerIsConstant && !first.isArray()))
            return array.fill(first, count);
        // Each element gets a value of its own, such as its own new object.
        return array.fill(first, count, [&](TValue& element) {
            element = initializer->evaluate(frame);
            return !frame.failed() && frame.context.mayGoOn(position);
        });
    }

    // Brackets alone make the prototype an array, which says nothing about the elements.
    const bool isUntyped = prototype.isArray() && !flags.has(MemberFlag::indexed);
    TArray& elements = array.asArray();
    if (!elements.reserve(count))
        return false;
    // With a count of 3, brackets alone give three undefined elements, while an element type gives
    // three copies of its prototype.
    for (int32_t i = 0; i < count; ++i)
        elements.append(isUntyped ? TValue() : prototype);
    array.syncArrayDefined();
    return elements.setFlags(ArrayFlag::typedElements);
}

// A taken name is refused only here, after the value has been made, so an error in the initializer
// is raised in place of alreadyDeclared.
inline void TExpDim::declare(tFrame& frame, TValue&& value) const
{
    if (frame.failed()) [[unlikely]]
        frame.context.raiseError(frame.context.error.code, position);
    else if (home == Home::local)
        frame.push(std::move(value));
    else if (home == Home::member)
        declareMember(frame, std::move(value));
    else
        frame.context.raiseError(Error::alreadyDeclared, position);
}

// Constructor arguments go one of two ways. Without a setter they are assigned to the value before
// the slot is declared; with one, the member is declared first and then written by name. With an
// initializer of 1 and an argument of 5, an untyped slot starts as 5 in the first case and as 1 in
// the second.
void TExpDim::declareMember(tFrame& frame, TValue&& value) const
{
    TObjectScript& self = frame.self();
    const TValue* arguments = frame.arguments;
    const bool takesArguments =
        flags.has(MemberFlag::constructor) && arguments && !arguments->isUndef();
    const bool hasSetter = flags.has(MemberFlag::setter);
    if (takesArguments && !hasSetter)
        value.assign(*arguments);

    if (!self.variables().declare(slot, std::move(value), flags))
        return frame.context.raiseError(Error::alreadyDeclared, position);
    // The value has been moved from by now, so the enum is read from its slot.
    if (flags.has(MemberFlag::enumerated))
        declareEnumMembers(self, self.variables()[slot].value, flags);
    if (takesArguments && hasSetter)
        TLookup(frame.context, name, position, frame.callee.binding, {})
            .writeMember(*arguments, {});
}

} // namespace Korvane
