/*
 * Reads, writes and calls members of a script object by name. Each operation wraps a single
 * TLookup in enterScript, which takes the engine's lock, holds the object and picks the caller's
 * context or a new one. The lookup's own answer leaves the lambda through a captured local, while
 * the context's error is returned, so each operation settles which of the two counts.
 */
#include "engine/language/program/entry.h"

#include "engine/language/program/lookup.h"

namespace Korvane {
namespace {

constexpr tSourcePos nowhere;

// The class at which a search that stays among the base classes gives up.
const TExpClass& rootOf(const TExpClass& type)
{
    const TExpClass* root = &type;
    while (root->scriptBase())
        root = root->scriptBase();
    return *root;
}

} // namespace

tReading getScriptProperty(tBinding object, const TString& name, const TValue& index,
                           tCaller caller)
{
    tReading reading;
    const tErrorInfo error = enterScript(object, caller.context, [&](tCallContext& context) {
        reading = TLookup(context, name, nowhere, object, caller.access).readMember(index);
    });
    // Once the script has ended, the lambda does not run and the error here is missingObject.
    return error ? error.code : reading;
}

Error setScriptProperty(tBinding object, const TString& name, const TValue& value,
                        const TValue& index, tCaller caller)
{
    Error refusal = Error::ok;
    const tErrorInfo error = enterScript(object, caller.context, [&](tCallContext& context) {
        refusal = TLookup(context, name, nowhere, object, caller.access).writeMember(value, index);
    });
    return error ? error.code : refusal;
}

tErrorInfo callScriptMethod(tBinding object, const TString& name, const TValue& arguments,
                            TValue& result, tCaller caller)
{
    bool isMissing = false;
    const tErrorInfo error = enterScript(object, caller.context, [&](tCallContext& context) {
        isMissing = !TLookup(context, name, nowhere, object, caller.access).call(arguments, result);
        // A script that calls reports it at the call; for the host there is no such place.
        if (isMissing && !caller.context && !caller.access.has(Access::probe))
            context.raiseError(Error::functionNotFound, rootOf(*object.view).position());
    });
    // A missing method answers the bare code, even where the lambda has just raised an error with
    // a position.
    return isMissing ? Error::functionNotFound : error;
}

} // namespace Korvane
