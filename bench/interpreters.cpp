/*
 * Hosts a Korvane context and a Lua state behind matching classes whose constructors compile and
 * run a text. Each call hands over one integer and reads one back. Status codes go through
 * check(), which turns a failure into an exception carrying the interpreter's own message.
 */
#include "bench/interpreters.h"

#include "platform/encoding.h"

#include <stdexcept>

namespace bench {

CKorvane::CKorvane(const std::u16string& text) : context(KVL_CreateContext(), KVL_ReleaseContext)
{
    check(KVL_Compile(context.get(), text.c_str()));
    check(KVL_Call(script(), nullptr));
}

int64_t CKorvane::call(const char16_t* name, int32_t argument)
{
    const tContent given{kvlInt, 0, {.int32 = argument}};
    tContent result{};
    check(KVL_CallFunction(script(), name, &given, &result));
    // Converted first, so that reading data.int64 below fits the variant's type.
    check(KVL_ConvertVariant(kvlInt64, &result));
    return result.data.int64;
}

void CKorvane::fail() const
{
    const tErrorReport& error = *KVL_GetError(context.get());
    throw std::runtime_error("line " + std::to_string(error.position.line + 1) + ": " +
                             platform::toUtf8(error.message));
}

CLua::CLua(const std::string& text) : state(luaL_newstate(), lua_close)
{
    luaL_openlibs(get());
    // luaL_dostring gives zero or nonzero; LUA_OK is 0, so check() works on it too.
    check(luaL_dostring(get(), text.c_str()));
}

int64_t CLua::call(const char* name, int32_t argument)
{
    lua_getglobal(get(), name);
    lua_pushinteger(get(), argument);
    check(lua_pcall(get(), 1, 1, 0));
    const int64_t result = lua_tointeger(get(), -1);
    // Without this, each call would leave a value on Lua's stack.
    lua_pop(get(), 1);
    return result;
}

int64_t CLua::heldBytes() const
{
    lua_gc(get(), LUA_GCCOLLECT);
    // Lua splits the count into kilobytes and a remainder: 3 and 200 make 3272.
    return int64_t{lua_gc(get(), LUA_GCCOUNT)} * 1024 + lua_gc(get(), LUA_GCCOUNTB);
}

void CLua::fail() const
{
    throw std::runtime_error(std::string("Lua: ") + lua_tostring(get(), -1));
}

void expectResult(const std::string& work, int64_t result, int64_t expected)
{
    if (result != expected) {
        throw std::runtime_error(work + " gives " + std::to_string(result) + ", not " +
                                 std::to_string(expected));
    }
}

} // namespace bench
