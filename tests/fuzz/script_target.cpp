#include "engine/api/context.h"
#include "engine/language/source/source_registry.h"
#include "platform/encoding.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/deadline.h"

#include <chrono>

// Script text, compiled and run through the public interface as a host would. Nothing may reach
// outside the process, so the system classes and the bridges are filtered out. Looping for ever is
// a script's right: one that runs too long is stopped, and what it did up to then still counts.
namespace {

using namespace Korvane::KorvaneExternal;

constexpr char16_t languageOnly[] = u"-;sys;com;ext";
// Most test scripts do their work in main(). Without one, this part fails to compile alone.
constexpr char16_t callMain[] = u"main()";
constexpr auto runLimit = std::chrono::milliseconds(250);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = platform::fromUtf8({reinterpret_cast<const char*>(data), size});
    KVL_Context* const context = KVL_CreateContext();
    KVL_SetClassAccessFilter(context, languageOnly);
    if (KVL_Compile(context, text.c_str()) == kvlOk) {
        KVL_Compile(context, callMain);
        // The script is stopped once the limit has passed, unless it has ended before.
        const support::Deadline limit(runLimit,
                                      [context] { fromHandle(context)->global().abort(); });
        KVL_Call(KVL_ContextObject(context), nullptr);
    }
    KVL_ReleaseContext(context);
    // The engine keeps every text that it has compiled, for debuggers, until it is unloaded. The
    // fuzzer compiles millions.
    Korvane::TSourceRegistry::instance().clear();
    return 0;
}
