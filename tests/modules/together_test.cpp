#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/folder.h"
#include "tests/plugins/cuebridge/fixture.h"
#include "tests/plugins/dialbox/modem_fixture.h"
#include "tests/support/files.h"
#include "tests/support/script/script_case.h"

// No test here switches the modem's page on.
void dialbox::replaceBrowser(const support::TempFolder&) {}

namespace {

// The modules in one process. Each brings its own copy of our static libraries and, on
// Windows, of the C++ runtime, and they must not get in each other's way.
class Together : public dialbox::Modem {
protected:
    emuhost::CPlugin& reelcast = machine.load("reelcast");
    emuhost::CPlugin& loopshot = machine.load("loopshot");

    // memvault wants the same addresses as the modem, so it has a machine to itself.
    emuhost::CMachine second;
    emuhost::CPlugin& memvault = second.load("memvault");
};

std::string recording(std::string_view name)
{
    return support::readFile(platform::toUtf8(platform::documentsFolder()).append("/") += name);
}

TEST_F(Together, EveryPluginDoesItsWork)
{
    constexpr uint16_t geoWindow = 0xDE00, geoPage = 0xDFFE;
    platform::setEnvironmentVariable(u"XDG_DOCUMENTS_DIR", folder.widePath());
    ASSERT_TRUE(memvault.choose("RAM Extension", "GeoRAM 2MB"));
    const PluginFile script("together.kvx", R"(
        import ext.emulation
        function Reset() { emulation.c64.mem.byte[0xDE01] = 7 })");
    second.commandLine = "--script-file together.kvx";
    second.load("cuebridge");
    dialbox::Client client = connect(modemPort);
    machine.pressKey(emxKeyInsert);

    for (uint8_t frame = 0; frame < 10; ++frame) {
        machine.write(emuhost::CScreen::borderColour, frame);
        machine.runFrame();
        second.write(geoPage, frame);
        second.write(geoWindow, frame);
    }
    client.send("hello!");
    EXPECT_EQ(hearReport(), "hello!");
    machine.pressKey(emxKeyInsert);

    second.write(geoPage, 3);
    second.reset();
    EXPECT_EQ(second.read(geoWindow), 3);
    EXPECT_EQ(second.read(geoWindow + 1), 7);
    const std::string video = recording("C64_video.ogv");
    EXPECT_TRUE(video.starts_with("OggS"));
    EXPECT_NE(video.find("theora"), video.npos);
    EXPECT_NE(video.find("vorbis"), video.npos);
    const std::string animation = recording("C64_animation.gif");
    EXPECT_TRUE(animation.starts_with("GIF89a") && animation.ends_with(';'));
}

TEST_F(Together, TheLanguageWorksBesideThePlugins)
{
    for (const support::ScriptCase& script :
         support::loadScriptCases(KORVANE_SOURCE_DIR "/tests/engine/language/scripts")) {
        const std::string difference = support::checkScriptCase(script);
        EXPECT_TRUE(difference.empty()) << difference;
    }
}

} // namespace
