#pragma once

#include <cstdint>
#include <string_view>

namespace Korvane {

// Hosts and debuggers see these numbers.
enum class Error : uint32_t {
    ok = 0,
    syntax = 1,
    missingOperator = 2,
    missingLeftExpression = 3,
    missingExpression = 4,
    misplacedBracket = 5,
    missingScope = 6,
    variableNotFound = 7,
    notAnArray = 8,
    alreadyDeclared = 9,
    constantVariable = 10,
    notDeclared = 11,
    indexOutOfArray = 12,
    notAssignable = 13,
    assignToVariable = 14,
    dimVariable = 15,
    missingObject = 16,
    dimSyntax = 17,
    functionHeaderSyntax = 18,
    functionNotFound = 19,
    returnNotAllowed = 20,
    argumentsMismatch = 21,
    wrongValue = 22,
    classNotAllowed = 23,
    missingClassName = 24,
    creatingObject = 25,
    findingClassName = 26,
    copyObject = 27,
    missingLoop = 28,
    whileHeader = 29,
    elseWithoutIf = 30,
    missingBracket = 31,
    doWithoutWhile = 32,
    missingArrayCount = 33,
    privateElement = 34,
    privateDeclaration = 35,
    privateDefault = 36,
    staticNotAllowed = 37,
    staticDeclaration = 38,
    eventNotAllowed = 39,
    importType = 40,
    importClassNotFound = 41,
    cannotInstantiate = 42,
    importNotAllowed = 43,
    includeNotAllowed = 44,
    openingInclude = 45,
    propertyNotAllowed = 46,
    missingGetter = 47,
    propertySet = 48,
    constantArraySize = 49,
    notStatic = 50,
    generalRuntime = 51,
    classNotFound = 52,
    usingNotAllowed = 53,
    defaultWithoutCase = 54,
    defaultNotLast = 55,
    defaultTwice = 56,
    // The host has stopped the script. It has no message.
    stopped = 57,
    // Never an error: another thread waits for the script, and the code pauses to let it in.
    yielding = 0x10000,
};

// A constant text that ends in a zero unit; empty for a code without a message.
std::u16string_view errorText(Error code);

// A stretch of a source text, counted in UTF-16 units. The first line is 0.
struct tSourcePos {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t line = 0;
    int32_t sourceId = -1;

    bool operator==(const tSourcePos&) const = default;
};

// How a call has ended; true if it has failed.
struct tErrorInfo {
    tErrorInfo() = default;
    // What native code answers: the script that called it reports the code at the call.
    tErrorInfo(Error code) : code(code), set(code != Error::ok) {}
    // An error that needs no further report.
    tErrorInfo(const tSourcePos& position, Error code) : position(position), code(code) {}

    explicit operator bool() const { return code != Error::ok; }
    // Whether the called function itself is missing, and not one that it has called in turn.
    bool isMissingFunction() const { return code == Error::functionNotFound && set; }

    tSourcePos position;
    Error code = Error::ok;
    // The code is still to be reported by the caller.
    bool set = false;
};

// Hears of every run-time error of a script at the moment when it is raised.
class IErrorHandler {
public:
    virtual void onError(const tErrorInfo& error) = 0;

protected:
    virtual ~IErrorHandler() = default;
};

} // namespace Korvane
