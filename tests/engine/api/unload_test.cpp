/*
 * Loads the engine library at run time and calls it through functions looked up by name, so that
 * it can be unloaded again within the test. The header supplies declarations for decltype, which
 * needs no linking against the engine.
 */
#include "platform/encoding.h"
#include "platform/module.h"

#define KVL_CHAR char16_t
#include "engine/api/korvane.h"

#include <gtest/gtest.h>

// LeakSanitizer sees whatever an unloaded engine has left behind.
namespace {

platform::Module loadEngine()
{
    return platform::Module(platform::fromUtf8(KORVANE_BINARY_DIR "/KorvaneDll") +
                            std::u16string(platform::moduleSuffix));
}

// EXPORTED(engine, KVL_Call) looks up "KVL_Call" and takes its type from the declaration of the
// same name.
#define EXPORTED(engine, name) engine.find<decltype(name)>(#name)

TEST(Library, IsUnloadedUnusedAndUsed)
{
    // The temporary module lives to the end of the full expression, so the library is still loaded
    // during the call.
    EXPECT_EQ(EXPORTED(loadEngine(), KVL_InterfaceVersion)(), 4);
    EXPECT_NE(*EXPORTED(loadEngine(), KVL_GetBuiltInClasses)(), 0);
}

TEST(Library, StartsAfreshAfterItHasBeenUnloaded)
{
    for (const char16_t* name : {u"first", u"second"}) {
        const platform::Module engine = loadEngine();
        KVL_Context* context = EXPORTED(engine, KVL_CreateContext)();
        const std::u16string text =
            u"import sys.Timer\ndim t as Timer = new Timer(5)\n" + std::u16string(name) + u"()\n";
        EXPECT_EQ(EXPORTED(engine, KVL_Compile)(context, text.c_str()), kvlOk);
        EXPECT_EQ(EXPORTED(engine, KVL_Call)(EXPORTED(engine, KVL_ContextObject)(context), nullptr),
                  kvlFailed);
        // Source 0 is expected in both rounds; numbering carried over from the first load would
        // show in the second.
        EXPECT_EQ(EXPORTED(engine, KVL_GetError)(context)->position.sourceId, 0);
        EXPORTED(engine, KVL_ReleaseContext)(context);
    }
}

} // namespace
