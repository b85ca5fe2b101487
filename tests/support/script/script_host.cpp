#include "tests/support/script/script_host.h"

#include "platform/encoding.h"

#include <stdexcept>

namespace support {

ScriptHost::ScriptHost() : context(KVL_CreateContext())
{
    KVL_RegisterEventCallback(context, u"test", onEvent, this);
    if (!compile("event printed(text); function print(value) { printed(string(value)) }\n"
                 "event ticked(ms); function tick(ms) { return ticked(ms) }")) {
        KVL_ReleaseContext(context);
        throw std::runtime_error("print() does not compile");
    }
}

ScriptHost::~ScriptHost()
{
    KVL_ReleaseContext(context);
}

bool ScriptHost::compile(std::string_view text)
{
    return KVL_Compile(context, platform::fromUtf8(text).c_str()) == kvlOk;
}

bool ScriptHost::compileFile(std::string_view path)
{
    return KVL_CompileFile(context, platform::fromUtf8(path).c_str()) == kvlOk;
}

bool ScriptHost::run()
{
    KVL_Object* const script = KVL_ContextObject(context);
    if (KVL_Call(script, nullptr) != kvlOk)
        return false;
    if (KVL_IsFunction(KVL_ObjectClass(script), u"main") != kvlOk)
        return true;

    tContent result{};
    const bool succeeded =
        KVL_CallFunction(script, u"main", nullptr, &result) == kvlOk &&
        (result.tag == kvlUndef || KVL_CallFunction(script, u"print", &result, nullptr) == kvlOk);
    KVL_ReleaseContent(&result);
    return succeeded;
}

int ScriptHost::onEvent(KVL_Context*, const KVL_Char* name, tContent* arguments, tContent* result,
                        void* cookie)
{
    if (std::u16string_view(name) == u"on_test_ticked") {
        result->tag = kvlInt;
        result->data.int32 = KVL_CallTimer(arguments->tag == kvlInt ? arguments->data.int32 : 0);
    } else if (std::u16string_view(name) == u"on_test_printed") {
        const bool hasText = arguments->tag == kvlString && arguments->data.text;
        static_cast<ScriptHost*>(cookie)->printed.push_back(
            hasText ? platform::toUtf8(arguments->data.text) : "");
    }
    return 0;
}

} // namespace support
