// A system without COM has no kind "com", neither to import from nor to export to.

#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

namespace {

TEST(ComMissing, ImportAndExportFindNoKind)
{
    struct tCase {
        const char* text;
        int32_t error;
    };
    for (const auto& [text, error] :
         {tCase{"import com.Scripting.Dictionary", 40},
          tCase{"import \"com.{0D43FE01-F093-11CF-8940-00A0C9054228}\"", 40},
          tCase{"class Clock {}\nexport Clock com.Clock", 52}}) {
        support::ScriptHost host;
        EXPECT_FALSE(host.compile(text)) << text;
        EXPECT_EQ(host.error().code, error) << text;
    }
}

} // namespace
