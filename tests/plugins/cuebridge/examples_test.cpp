/*
 * Runs the scripts that users are given, from the manual, the package and the examples folder, and
 * checks their effect on memory and the texts they show. The manual's scripts are taken by
 * position, so their order and number there matter to these tests.
 */
#include "tests/plugins/cuebridge/fixture.h"
#include "tests/support/files.h"
#include "tests/support/script/script_case.h"

#include <set>

namespace {

class Examples : public Bridge {
protected:
    // Unlike start, this puts no helpers in front, so an example must work by itself.
    void startAsItIs(std::string_view script)
    {
        const PluginFile file("script.kvx", script);
        plugin.deinitialize();
        ASSERT_TRUE(plugin.initialize()) << output();
    }
};

TEST_F(Examples, OfTheManualDoWhatItSays)
{
    const auto scripts = support::loadScriptCases(KORVANE_SOURCE_DIR "/docs/plugins/cuebridge.md");
    ASSERT_EQ(scripts.size(), 3u);

    startAsItIs(scripts[0].text);
    machine.write(0xD020, 2);
    // The script turned the write of 2 down, so the cell keeps its 0.
    EXPECT_EQ(machine.ram[0xD020], 0);
    EXPECT_EQ(output(), "No border in colour 2;");

    startAsItIs(scripts[1].text);
    machine.ram[0xC000] = 1;
    machine.clock(1);
    EXPECT_EQ(machine.ram[0xC000], 1);
    // Until this choice the 1 in memory is left alone; afterwards clocking brings it to 3.
    EXPECT_TRUE(plugin.choose("Lives", "Unlimited"));
    machine.clock(100000);
    EXPECT_EQ(machine.ram[0xC000], 3);

    startAsItIs(scripts[2].text);
    machine.reset();
    EXPECT_EQ(std::string(&machine.ram[0x0400], &machine.ram[0x0406]), "READY ");
    EXPECT_EQ(machine.ram[0xD800 + 999], 1);
    EXPECT_EQ(output(), "The drive is at 0;");
}

TEST_F(Examples, TheStarterScriptGreetsAndReportsTheBorderColour)
{
    startAsItIs(support::readFile(KORVANE_SOURCE_DIR "/package/script.kvx"));
    machine.write(0xD020, 14);
    EXPECT_EQ(machine.ram[0xD020], 14);
    EXPECT_EQ(output(), "Korvane runs script.kvx;The border takes colour 14;");
}

TEST_F(Examples, TheDemoPlaysALoopOutOfTheRamExpansion)
{
    emuhost::CPlugin& memvault = machine.load("memvault");
    startAsItIs(support::readFile(KORVANE_SOURCE_DIR "/examples/scripts/demo.kvx"));
    machine.reset();
    EXPECT_EQ(output(), "RAM Extension Activated;48 pictures stashed;");

    std::vector<Bytes> pictures;
    std::set<uint8_t> pitches;
    const auto nextPicture = [&] {
        machine.clock(emuhost::CMachine::cyclesPerSecond / 25);
        pitches.insert(machine.ram[emuhost::CVoice::pitch]);
        return Bytes(&machine.ram[0x0400], &machine.ram[0x4000]);
    };
    while (pictures.size() < 48)
        pictures.push_back(nextPicture());
    EXPECT_EQ(std::set(pictures.begin(), pictures.end()).size(), 48u);
    // The 49th picture equals the first, so the 48 distinct ones form a loop.
    EXPECT_EQ(nextPicture(), pictures[0]);
    EXPECT_GT(pitches.size(), 4u);

    machine.unload(memvault);
    // With the other plugin gone the picture stands still, where a running loop would show
    // pictures[1], and the script reports no error.
    EXPECT_EQ(nextPicture(), pictures[0]);
    EXPECT_EQ(output(), "");
}

} // namespace
