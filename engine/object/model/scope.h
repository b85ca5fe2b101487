#pragma once

#include "engine/core/flags.h"
#include "engine/core/value/value.h"
#include "engine/object/model/error.h"

#include <optional>

namespace Korvane {

class IGlobal;
struct tCallContext;

enum class Access : uint8_t {
    // Private members are refused.
    outside = 1,
    // A script object answers for its class and base classes only, not for the script's globals.
    membersOnly = 2,
    // The object was named by its class, so only static members are meant.
    throughClass = 4,
    // A missing function is an answer, which no debugger or error handler hears of.
    probe = 8,
};
void enableFlags(Access);

// Who uses a member. By default that is somebody outside all scripts, such as the host.
struct tCaller {
    // The global object of the calling script, if there is one.
    IGlobal* global() const;

    // The script code that is running. Pass it on to script code that you call in its place.
    tCallContext* context = nullptr;
    TFlags<Access> access = Access::outside | Access::membersOnly;
};

// What reading a member gives; true unless there is no such member or reading has failed.
struct tReading {
    enum class Outcome : uint8_t { noMember, noElement, found };

    tReading() = default;
    tReading(Error error) : error(error) {}
    tReading(TValue value) : value(std::move(value)), outcome(Outcome::found) {}

    // The whole if the index is undef, otherwise that element of it.
    static tReading of(const TValue& whole, const TValue& index)
    {
        if (index.isUndef())
            return whole;
        if (std::optional<TValue> element = whole.element(index))
            return std::move(*element);
        tReading missing;
        missing.outcome = Outcome::noElement;
        return missing;
    }

    explicit operator bool() const { return outcome != Outcome::noMember; }

    TValue value;
    Outcome outcome = Outcome::noMember;
    Error error = Error::ok;
};

// The members of an object, by name. Names ignore the case of A to Z, and an index of undef is
// none. The caller keeps the object alive for as long as an operation runs.
class IScope {
public:
    virtual tReading getProperty(const TString& name, const TValue& index, tCaller caller = {}) = 0;
    virtual Error setProperty(const TString& name, const TValue& value, const TValue& index,
                              tCaller caller = {}) = 0;
    // The arguments are one value: undef for none, the argument itself, or an array of several.
    virtual tErrorInfo call(const TString& name, const TValue& arguments, TValue& result,
                            tCaller caller = {}) = 0;
    // Runs the object's own code: the body of its class, or the top level of a script.
    virtual tErrorInfo run(const TValue& /*arguments*/, tCaller = {}) { return {}; }

protected:
    virtual ~IScope() = default;
};

} // namespace Korvane
