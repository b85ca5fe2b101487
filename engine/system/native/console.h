#pragma once

#include "engine/core/value/value.h"
#include "platform/handle.h"

namespace Korvane {

// What scripts see of the process around them.
class IConfigCallback {
public:
    // Both stay the host's: they must not be closed.
    struct tStdHandles {
        platform::NativeHandle input;
        platform::NativeHandle output;
    };

    // These two add no line end.
    virtual void print(std::u16string_view text) = 0;
    virtual void log(std::u16string_view text) = 0;
    // The next line of input without its end. Empty also when the input has ended. Any number of
    // threads may wait in it: each gets whole lines.
    virtual TString getString() = 0;
    // An array of the arguments, without the program's name; undef if the system does not tell.
    virtual TValue cmdLine() = 0;
    // A variable that is not set counts as empty, in both directions.
    virtual TString getEnv(std::u16string_view name) = 0;
    virtual void setEnv(std::u16string_view name, std::u16string_view value) = 0;
    virtual tStdHandles stdHandles() = 0;

protected:
    virtual ~IConfigCallback() = default;
};

// The standard streams, arguments and environment of the process. Any thread may use it.
IConfigCallback& console();

} // namespace Korvane
