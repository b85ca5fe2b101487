#pragma once

#include "engine/object/model/member.h"

#include <memory>
#include <optional>
#include <vector>

// The syntax tree: plain data, checked and with its constants folded. It lives only until it has
// been turned into nodes that can run. Classes are not in it, because base classes are looked up
// while parsing: the parser builds them directly.
namespace Korvane {

class IClass;

// Blocks nest no deeper than this and no term is higher, so a tree may be walked by recursion.
// Lists, declaration lists, `elseif` chains and cases are flat and of any length.
inline constexpr int maxSyntaxDepth = 1000;

// An operand that a kind's comment does not name is null; one that it names is never null unless
// it says so. The parser does not ask whether a target can be assigned: that is a run-time error.
enum class TermKind : uint8_t {
    // `value`, which may be strict if it comes from a typed constant.
    constant,
    // `name`.
    variable,
    thisObject,
    baseObject,
    // `name`: `right`.
    named,
    // `left`[`right`]. a[i][j] is index(index(a, i), j).
    index,
    // Two or more `items`. Its position is that of the first comma.
    list,
    // `name`(`right`), where `right` is null, the one argument, or a list.
    call,
    // `left`.`right`, grouped from the left: a.b[i].f(x) is member(member(a, index(b, i)), call).
    // Any term may stand on the right, also a constant that a member's name was folded to.
    member,
    // new `name`(`right`), with the arguments as for a call. `name` is the path as written, and
    // `newClass` what it leads to.
    newObject,
    // `left` = `right`.
    assign,
    // `left` = `left` `operation` `right`, with the same position for both steps.
    compoundAssign,
    // `left` ? `right`, where `right` is a list of any length or any other term.
    condition,
    // `right` converted to the type of `value`.
    cast,

    // `left` and `right`.
    plus,
    minus,
    div,
    mul,
    bitOr,
    bitAnd,
    bitXor,
    mod,
    pow,
    shiftLeft,
    shiftRight,
    equal,
    notEqual,
    less,
    greater,
    lessEqual,
    greaterEqual,
    logicalAnd,
    logicalOr,

    // `right` alone, on whichever side it was written.
    preIncrement,
    preDecrement,
    postIncrement,
    postDecrement,
    negate,
    bitNot,
    logicalNot,
    sqr,
    abs,
    sin,
    cos,
    tan,
    asin,
    acos,
    atan,
};

// The binary operators that compute a value, each of which has a compound assignment or is one of
// %, ^, << and >>.
constexpr bool isArithmetic(TermKind kind)
{
    switch (kind) {
    case TermKind::plus:
    case TermKind::minus:
    case TermKind::mul:
    case TermKind::div:
    case TermKind::pow:
    case TermKind::mod:
    case TermKind::bitOr:
    case TermKind::bitAnd:
    case TermKind::bitXor:
    case TermKind::shiftLeft:
    case TermKind::shiftRight:
        return true;
    default:
        return false;
    }
}

constexpr bool isComparison(TermKind kind)
{
    switch (kind) {
    case TermKind::equal:
    case TermKind::notEqual:
    case TermKind::less:
    case TermKind::greater:
    case TermKind::lessEqual:
    case TermKind::greaterEqual:
        return true;
    default:
        return false;
    }
}

struct tTerm;
using TTermPointer = std::unique_ptr<tTerm>;

struct tTerm {
    tTerm(TermKind kind, const tSourcePos& position) : kind(kind), position(position) {}

    TermKind kind;
    // One of plus, minus, mul, div, pow, bitOr and bitAnd.
    TermKind operation = TermKind::plus;
    // Made of constants and operators only. Folding leaves some such terms as they are, such as
    // the outermost one of a statement and those of a body without braces.
    bool isConstant = false;
    bool isFolded = false;
    // At least the number of terms on the longest way down from this one.
    int height = 1;
    // That of the operator, name, keyword or literal.
    tSourcePos position;

    TString name;
    TValue value;
    IClass* newClass = nullptr;
    TTermPointer left;
    TTermPointer right;
    std::vector<TTermPointer> items;
};

// A variable, constant, enum, parameter, loop variable or result. An enum is a constant int array
// whose initializer holds the named members, and whose size is their number.
struct tDeclaration {
    // That of the keyword, bracket or comma before the name; for a result, of what starts it.
    tSourcePos position;
    TString name;
    // A plain undef if no type is declared, otherwise the strict zero of the type; a class gives a
    // bound object. With MemberFlag::indexed it is the type of the elements. Brackets without a
    // type after them give a strict array, which is marked fromList by `nameindex`.
    TValue prototype;
    // Always `declared`, never `hasValue`.
    TFlags<MemberFlag> flags = MemberFlag::declared;
    // Either may be null.
    TTermPointer initializer;
    TTermPointer size;
};

struct tStatement;
struct tFunction;

struct tBlock {
    // That of the statement's keyword or the "{"; for a final `else`, of the token after it.
    tSourcePos position;
    // Stretches from the block's position to its last token, whose line it has.
    tSourcePos endPosition;
    std::vector<tStatement> statements;
    // The local functions, in the order of the text. No two have the same name.
    std::vector<tFunction> functions;
};

// A branch of an `if` or a case of a `switch`. The term belongs to the enclosing block. It is null
// for `else`, `default`, `if ()` and `case :`, of which only `default` is sure to come last.
struct tBranch {
    TTermPointer term;
    tBlock body;
};

// A function, an event or an accessor of a property, as its flags say. The body's position is that
// of the keyword; an event's body is empty and has no end position. It is complete before
// tStatement, whose inline constructor makes clang build the destructors of all that it holds.
struct tFunction {
    TString name;
    TFlags<MethodFlag> flags;
    // One takes all the arguments, and several share them as a list of targets does. An accessor
    // has none: its `value` and `index` are implied.
    std::vector<tDeclaration> parameters;
    // Empty, or the declaration of "result" and of any variables listed after it.
    std::vector<tDeclaration> result;
    tBlock body;
};

// Here every term may be null, unless the comment says otherwise.
enum class StatementKind : uint8_t {
    // `term`, never null. The statement has the term's position.
    term,
    // One or more `declarations`. The statement has the position of the keyword, or of the first
    // comma if there is one.
    declaration,
    // return `term`. It stands only inside a function.
    returnValue,
    // It stands only inside a loop or switch, though perhaps in a local function of that.
    breakLoop,
    // `body`.
    block,
    // One or more `branches`.
    ifChain,
    // while (`term`) `body`, and do `body` while (`term`). The term belongs to the enclosing block.
    whileLoop,
    doLoop,
    // for (at most one of `declarations`, `term`, `step`) `body`. All belong to the body's block.
    forLoop,
    // foreach (`term`, any number of `declarations`) `body`. All belong to the body's block.
    forEachLoop,
    // switch (`term`) { any number of `branches` }.
    switchCases,
};

struct tStatement {
    tStatement(StatementKind kind, const tSourcePos& position) : kind(kind), position(position) {}

    StatementKind kind;
    tSourcePos position;

    TTermPointer term;
    TTermPointer step;
    std::vector<tDeclaration> declarations;
    std::unique_ptr<tBlock> body;
    std::vector<tBranch> branches;
};

// Either accessor may be missing. Both are named "_property_" and the property's name.
struct tProperty {
    // Holds the value. It is a statement of the class body, where the property stands.
    tDeclaration variable;
    std::optional<tFunction> getter;
    std::optional<tFunction> setter;
    // The accessor that was written first is the one that the class lists.
    bool setterIsFirst = false;
};

} // namespace Korvane
