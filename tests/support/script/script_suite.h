#pragma once

#include "tests/support/script/script_case.h"

#include <gtest/gtest.h>

namespace support {

// Makes a test of each case in a file or folder, whose path starts at the root of the checkout:
//
//     const ScriptSuite scripts("Language", "tests/engine/language/scripts");
class ScriptSuite {
public:
    ScriptSuite(const char* suite, const std::string& path)
    {
        for (const ScriptCase& script : loadScriptCases(KORVANE_SOURCE_DIR "/" + path)) {
            testing::RegisterTest(suite, script.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [script]() -> testing::Test* { return new Case(script); });
        }
    }

private:
    class Case : public testing::Test {
    public:
        explicit Case(ScriptCase script) : script(std::move(script)) {}

        void TestBody() override
        {
            const std::string difference = checkScriptCase(script);
            EXPECT_TRUE(difference.empty()) << difference;
        }

    private:
        const ScriptCase script;
    };
};

} // namespace support
