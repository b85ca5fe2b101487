#include "tests/plugins/common/manual.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(Memvault, TheExampleOfTheManualWorks)
{
    const support::TempFolder home;
    const support::CommandResult result = manual::runShellExamples("memvault.md", home.path());
    EXPECT_EQ(result.exitCode, 0);
    // The stand-in host shows the plugins' texts on its standard error.
    EXPECT_EQ(result.errors, "RAM Extension Activated\n");
}

} // namespace
