#include <gtest/gtest.h>

// The C examples of docs/embedding.md are one program, and its text blocks are what that prints.
extern "C" int manualMain();
constexpr char promisedOutput[] =
#include "manual_output.inc"
    ;

TEST(EmbeddingManual, PrintsWhatItSays)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(manualMain(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), promisedOutput);
}
