#include "tests/plugins/common/manual.h"

#include <gtest/gtest.h>

namespace {

// Saved as the page says, its program is built and run by the page's own commands, and prints what
// the page shows.
TEST(EmbeddingPage, ItsCommandsBuildAndRunItsProgram)
{
    const support::TempFolder root;
    manual::makeSourceTree(root.path());
    root.write("host.c", manual::codeBlocks("embedding.md", "c"));
    const auto result = support::run(
        {"sh", "-c",
         "cd '" + root.path() + "' && set -e\n" + manual::codeBlocks("embedding.md", "sh")});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, manual::codeBlocks("embedding.md", "text"));
}

} // namespace
