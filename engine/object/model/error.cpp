#include "engine/object/model/error.h"

#include <iterator>

namespace Korvane {
namespace {

// Hosts compare these texts, so their oddities stay.
constexpr std::u16string_view messages[] = {
    u"Ok",
    u"Syntax error",
    u"Missing operator",
    u"Missing expression for operator on the left",
    u"Missing expression",
    u"Bracket on wrong position",
    u"Missing scope context",
    u"Variable not found",
    u"Variable not from type array",
    u"Variable already declared",
    u"Variable is constant",
    u"Variable not declared",
    u"Index out of array",
    u"Error assign to left expression",
    u"Error assign to variable",
    u"Error dim variable",
    u"Missing object",
    u"Dim declaration syntax error",
    u"Function header syntax error",
    u"Function not found",
    u"Return not allowed",
    u"Function arguments mismatch",
    u"Wrong value",
    u"Class declaration in this scope not allowed",
    u"Missing class name",
    u"Error creating new object",
    u"Error finding class name",
    u"Error copy object",
    u"Missing loop context",
    u"While header error",
    u"Else without if",
    u"Missing bracket",
    u"Do loop without while",
    u"Missing array count",
    u"Private element",
    u"Private keyword declaration error",
    u"Default variable can't be private",
    u"Static declaration in this scope not allowed",
    u"Static keyword declaration error",
    u"Event declaration in this scope not allowed",
    u"Import type not supported",
    u"Import class not found",
    u"Can't instantiate class",
    u"Import declaration in this scope not allowed",
    u"Include declaration only in global scope allowed",
    u"Error opening include file",
    u"Property declaration in this scope not allowed",
    u"Property get method missing",
    u"Property Set",
    u"Array size is constant",
    u"Calling none static function in class",
    u"General runtime error",
    u"Class not found",
    u"Using declaration in this scope not allowed",
    u"Default without case",
    u"Default not at the end of the switch chain",
    u"Default used twice",
};
static_assert(std::size(messages) == static_cast<size_t>(Error::stopped));

} // namespace

std::u16string_view errorText(Error code)
{
    const auto index = static_cast<size_t>(code);
    return index < std::size(messages) ? messages[index] : u"";
}

} // namespace Korvane
