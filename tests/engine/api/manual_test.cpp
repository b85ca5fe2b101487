#include <gtest/gtest.h>

// The C examples of docs/embedding.md are one program, and its text blocks are what that prints.
extern "C" int manualMain();

TEST(EmbeddingManual, PrintsWhatItSays)
{
    testing::internal::CaptureStdout();
    const int status = manualMain();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
#include "manual_output.inc"
    );
    EXPECT_EQ(status, 0);
}
