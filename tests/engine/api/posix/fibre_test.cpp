// A host may run us on a stack of its own, which the system knows nothing of.

#include "tests/engine/api/record.h"

#include <gtest/gtest.h>

#include <ucontext.h>

#include <memory>

namespace {

constexpr size_t fibreStackSize = 1024 * 1024;

struct tFibre {
    ucontext_t host{};
    ucontext_t own{};
    KVL_Object* script = nullptr;
    int outcome = kvlOk;
};

// makecontext() passes only ints.
tFibre* running = nullptr;

void runDeepRecursion()
{
    running->outcome = KVL_CallFunction(running->script, u"deep", nullptr, nullptr);
}

// The thread's own stack is known once a context has started on it; a context on another stack
// still takes only a little of that one, and fails instead of running off its end.
TEST(Fibre, TakesLittleOfAStackThatTheSystemDoesNotKnow)
{
    KVL_Context* context = KVL_CreateContext();
    KVL_Object* script = KVL_ContextObject(context);
    ASSERT_EQ(KVL_Compile(context, u"function deep() { return deep() }\n"
                                   u"function one() { return 1 }\n"),
              kvlOk);
    ASSERT_EQ(KVL_Call(script, nullptr), kvlOk);
    EXPECT_EQ(call(script, u"one"), "1");

    const auto stack = std::make_unique<char[]>(fibreStackSize);
    tFibre fibre;
    fibre.script = script;
    ASSERT_EQ(getcontext(&fibre.own), 0);
    fibre.own.uc_stack.ss_sp = stack.get();
    fibre.own.uc_stack.ss_size = fibreStackSize;
    fibre.own.uc_link = &fibre.host;
    running = &fibre;
    makecontext(&fibre.own, runDeepRecursion, 0);
    ASSERT_EQ(swapcontext(&fibre.host, &fibre.own), 0);

    EXPECT_EQ(fibre.outcome, kvlFailed);
    EXPECT_EQ(KVL_GetError(context)->code, 51u);
    EXPECT_EQ(call(script, u"one"), "1");
    KVL_ReleaseContext(context);
}

} // namespace
