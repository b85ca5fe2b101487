#pragma once

#include "engine/api/korvane.h"

#include <string>
#include <string_view>
#include <vector>

namespace support {

// A context of the built engine, used through its public interface alone. Its scripts have two
// functions more than they declare: print(value) adds the value's text to output(), and tick(ms)
// advances the timers as a host does and answers what the host is told. Texts are UTF-8.
class ScriptHost {
public:
    ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;
    ~ScriptHost();

    // These answer whether the engine has reported success.
    bool compile(std::string_view text);
    bool compileFile(std::string_view path);
    // Runs the top level and then main(), if there is one, whose result is printed unless undef.
    bool run();

    const tErrorReport& error() const { return *KVL_GetError(context); }
    const std::vector<std::string>& output() const { return printed; }
    KVL_Context* handle() const { return context; }

private:
    static int onEvent(KVL_Context*, const KVL_Char* name, tContent* arguments, tContent*,
                       void* cookie);

    KVL_Context* const context;
    std::vector<std::string> printed;
};

} // namespace support
