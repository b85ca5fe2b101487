// A process with more sources than one message can list. They stay listed until the process ends,
// so no other test shares it.

#include "tests/engine/language/debug/session.h"

#include <gtest/gtest.h>

using namespace debugger;

namespace {

TEST(DebugServer, CutsAListOfSourcesToWhatAMessageHolds)
{
    constexpr size_t idsThatFit = (65535 - 4) / 4;
    Session session("# the first");
    for (size_t listed = session.client.listSources().size(); listed <= idsThatFit; ++listed)
        ASSERT_TRUE(session.host.compile("# " + std::to_string(listed)));
    EXPECT_EQ(session.client.listSources().size(), idsThatFit);
    EXPECT_EQ(session.client.getSource(session.sourceId)->text, "# the first")
        << "the connection goes on";
}

} // namespace
