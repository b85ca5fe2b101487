#pragma once

#include "engine/api/korvane.h"

#include <lua.hpp>
#include <memory>
#include <string>

// The two languages, alike to use. Making one compiles the text and runs its top level. Whatever
// fails throws, so that no failure is timed as if it were work.
namespace bench {

class CKorvane {
public:
    explicit CKorvane(const std::u16string& text);

    // Calls a function that answers a whole number.
    int64_t call(const char16_t* name, int32_t argument = 0);

    KVL_Object* script() const { return KVL_ContextObject(context.get()); }
    void check(int outcome) const
    {
        if (outcome != kvlOk)
            fail();
    }

private:
    [[noreturn]] void fail() const;

    std::unique_ptr<KVL_Context, decltype(&KVL_ReleaseContext)> context;
};

// With its standard libraries.
class CLua {
public:
    explicit CLua(const std::string& text);

    int64_t call(const char* name, int32_t argument = 0);

    lua_State* get() const { return state.get(); }
    void check(int outcome) const
    {
        if (outcome != LUA_OK)
            fail();
    }

    // After a full collection.
    int64_t heldBytes() const;

private:
    [[noreturn]] void fail() const;

    std::unique_ptr<lua_State, decltype(&lua_close)> state;
};

// Throws unless the work has come to the right result.
void expectResult(const std::string& work, int64_t result, int64_t expected);

} // namespace bench
