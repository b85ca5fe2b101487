/*
 * Uses the configuration page as a person would, in a real browser that talks to the module's
 * server. Commands go to Chromium as JSON messages ended by a zero byte, and the answers come back
 * the same way. The machine has to keep stepping during each wait, because the page is served by
 * the module running in it. SetUp opens a tab and attaches to it, and later calls are addressed to
 * that session.
 */
#include "engine/core/encoding.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "tests/plugins/dialbox/modem_fixture.h"

namespace dialbox {
namespace {

// The value of a text field of a JSON message, which must hold no escapes.
std::string textField(std::string_view message, const std::string& name)
{
    // The key includes the value's opening quote, so a field that holds a number or a boolean is
    // not found and gives an empty text.
    const std::string key = '"' + name + "\":\"";
    if (!contains(message, key))
        return {};
    message.remove_prefix(message.find(key) + key.size());
    return std::string(message.substr(0, message.find('"')));
}

// Headless Chromium, driven through its debugging pipe while the machine runs.
class Browser : public Modem {
protected:
    void SetUp() override
    {
        plugin.choose("Web Config", "ON");
        // Chromium reads commands from descriptor 3 and answers on 4, which the shell joins to the
        // child's input and output. Output goes to the log only after 4 has been copied from it,
        // or the answers would land there too. With exec the browser takes the shell's place, so
        // waiting for the child waits for the browser.
        chromium = platform::ChildProcess::start(
            {.commandLine = u"sh -c \"exec chromium --headless --no-sandbox --disable-gpu "
                            u"--disable-dev-shm-usage --disable-background-networking "
                            u"--no-proxy-server --user-data-dir=profile --remote-debugging-pipe "
                            u"3<&0 4>&1 >log 2>&1\"",
             .folder = folder.widePath(),
             .environment = {u"PATH=" + *platform::environmentVariable(u"PATH"),
                             u"HOME=" + folder.widePath()},
             .pipeName = {}});
        ASSERT_TRUE(chromium);
        const std::string tab =
            textField(call("Target.createTarget", R"("url":"about:blank")"), "targetId");
        ASSERT_NE(tab, "") << folder.read("log");
        // The two calls up to here go out without a session, as the field is still empty.
        session =
            textField(call("Target.attachToTarget", R"("flatten":true,"targetId":")" + tab + '"'),
                      "sessionId");
    }

    void TearDown() override
    {
        // It quits when its pipe closes, and must have left the folder before that is removed.
        if (chromium) {
            chromium->input.close();
            chromium->waitForExit(support::patienceMs);
        }
    }

    std::string call(const std::string& method, const std::string& parameters)
    {
        // The answer starts with the same text, which is how it is found among other messages. The
        // comma keeps id 1 from matching id 12.
        const std::string head = "{\"id\":" + std::to_string(++lastId) + ',';
        const std::string inTab = session.empty() ? "" : R"("sessionId":")" + session + "\",";
        chromium->input.write(asBytes(head + inTab + R"("method":")" + method + R"(","params":{)" +
                                      parameters + "}}" + '\0'),
                              support::patienceMs);

        // A browser's first start on a busy machine takes its time.
        std::string messages;
        const auto answered = [&] {
            step();
            uint8_t bytes[0x4000];
            // Waiting here would stop the machine and with it the page, so the read takes what is
            // there.
            const platform::IoResult read = chromium->output.read(bytes, 0);
            messages += asText({bytes, read.count});
            // While the head is missing, the inner find gives npos and the outer one then finds
            // nothing either. A failed read ends the wait too, and the result may then be empty.
            return read.status == platform::IoStatus::failed ||
                   messages.find('\0', messages.find(head)) != messages.npos;
        };
        EXPECT_TRUE(support::waitUntil(answered, 4 * support::patienceMs)) << method;
        return messages.substr(std::min(messages.size(), messages.find(head)));
    }

    std::string evaluate(const std::string& script)
    {
        // The script goes into the message unescaped, so it must hold no double quotes or
        // backslashes, and its result must be a string to be seen.
        return textField(call("Runtime.evaluate", R"("expression":")" + script + '"'), "value");
    }

    // Runs a script that leaves the page, and waits for the next one.
    void leave(const std::string& script)
    {
        // The mark disappears with the old page. Until then the expression yields true, which is
        // no string, so "complete" can come only from the new page.
        evaluate("window.old = true; " + script);
        ASSERT_TRUE(
            runUntil([&] { return evaluate("window.old || document.readyState") == "complete"; }));
    }

    std::unique_ptr<platform::ChildProcess> chromium;
    std::string session;
    int lastId = 0;
};

TEST_F(Browser, ChangesSettingsFromTheirOwnPageOnly)
{
    const std::string openPage = "location = 'http://localhost:8084/'";
    // encodeURI keeps quotes out of the answer, which textField could not read past.
    const std::string settings = "[...document.querySelectorAll('select, [name=file_args]')]"
                                 ".map(field => encodeURI(field.value)).join()";
    leave(openPage);
    EXPECT_EQ(evaluate("document.title"), "RS232 ESP8266/User Port Modem Plugin");
    EXPECT_EQ(evaluate(settings), "1,56832,0,821,0,8,1,0,0,");

    leave("with (document.forms[0]) { acia_int.value = 0; acia_eol.value = 13; requestSubmit() }");
    leave("with (document.forms[1]) { userport_ctr.value = 166; userport_cmd.value = 96; "
          "requestSubmit() }");
    leave("with (document.forms[2]) { userport_eol.value = 10; requestSubmit() }");
    // The text is a quote, an angle bracket and an accented letter, which must come back from the
    // page intact.
    leave("with (document.forms[3]) { file_args.value = decodeURI('%22%3E%C3%A9'); requestSubmit() "
          "}");
    // Submitting the form untouched and then reloading must change nothing.
    leave("document.forms[3].requestSubmit()");
    leave("location.reload()");
    const std::string changed = "0,56832,13,3284,2,7,2,0,10,%22%3E%C3%A9";
    EXPECT_EQ(evaluate(settings), changed);

    // The same kind of form, but sent from a page that the modem did not serve.
    folder.write("foreign.html",
                 "<form action='http://localhost:8084/output.conf' method=post "
                 "enctype=multipart/form-data><input name=file_args value=x></form>");
    call("Page.navigate", R"("url":"file://)" + folder.path("foreign.html") + '"');
    ASSERT_TRUE(runUntil([&] { return evaluate("document.forms[0].file_args.value") == "x"; }));
    leave("document.forms[0].submit()");
    EXPECT_TRUE(runUntil([&] {
        // String() matters here, since a plain boolean would read as empty.
        return evaluate("String(/HTTP ERROR 403/.test(document.body.innerText))") == "true";
    }));
    leave(openPage);
    EXPECT_EQ(evaluate(settings), changed);
}

} // namespace
} // namespace dialbox
