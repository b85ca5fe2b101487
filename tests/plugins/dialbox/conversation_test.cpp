/*
 * Requests are fed as text to the settings page's side of an HTTP connection, and the reply, the
 * modem state and the number of reopenings are checked. A request may arrive in pieces: receive
 * returns an empty text until it is complete, then the whole reply. A request that is dropped or
 * forbidden ends the conversation, and restart is needed before anything is heard again. Accepted
 * form fields are written into the state that the fixture shares with the conversation.
 */
#include "plugins/dialbox/web/conversation.h"
#include "tests/plugins/dialbox/http_text.h"

#include <cstring>
#include <gtest/gtest.h>

namespace dialbox {
namespace {

// Longer than the part of a header line that is kept. A Connection header behind it goes unheeded,
// but an Origin behind it is still checked.
const std::string longHeader = "Cookie: " + std::string(300, 'c') + "\r\n";

struct Conversation : testing::Test {
    // The reply on a new connection.
    std::string ask(std::string_view request)
    {
        // Without this, a request dropped earlier in the test would silence the next one.
        conversation.restart();
        return conversation.receive(request);
    }

    bool nothingChanged() const
    {
        // Comparing the whole state with a new one also catches changes to fields that a test does
        // not name.
        const tModemState initial;
        return std::memcmp(&state, &initial, sizeof state) == 0;
    }

    tModemState state;
    int reopened = 0;
    // Counts how often the conversation asks for the output to be opened again.
    CConversation conversation{state, [this] { ++reopened; }};
};

TEST_F(Conversation, AnswersEachKindOfRequest)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: ";
    const std::string html =
        "Cache-Control: no-cache\r\nContent-Type: text/html; charset=utf-8\r\n";
    const std::string error = "HTTP/1.1 500 Internal Server Error\r\n" + html +
                              "Content-Length: 0\r\nConnection: Keep-Alive\r\n\r\n";
    // HTTP/1.1 keeps the connection unless told to close it, and HTTP/1.0 closes it unless told to
    // keep it. Names and values of headers match in either case, and a line without a colon is
    // skipped. A GET with a body and a POST without one are errors.
    const Fields cases = {
        {"OPTIONS * HTTP/1.1\r\nno colon\r\n\r\n", ok + "Keep-Alive\r\n\r\n"},
        {"OPTIONS * HTTP/1.1\r\nCONNECTION:  Close\r\n\r\n", ok + "Close\r\n\r\n"},
        {"OPTIONS * HTTP/1.0\r\n\r\n", ok + "Close\r\n\r\n"},
        {"OPTIONS * HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", ok + "Keep-Alive\r\n\r\n"},
        {"OPTIONS * HTTP/1.1\r\n" + longHeader + "Connection: close\r\n\r\n",
         ok + "Keep-Alive\r\n\r\n"},
        {"GET / HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", error},
        {"POST /acia.conf HTTP/1.1\r\n\r\n", error},
    };
    // The cases share one conversation: a reply with Close does not end it here, so the next
    // request is still answered.
    for (const auto& [request, reply] : cases)
        EXPECT_EQ(conversation.receive(request), reply) << request;

    const std::string reply = conversation.receive("GET /any/path HTTP/1.1\r\n\r\n");
    const std::string page = reply.substr(reply.find("<!DOCTYPE"));
    EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\n" + html + "Content-Length: " +
                         std::to_string(page.size()) + "\r\nConnection: Keep-Alive\r\n\r\n" + page);
}

TEST_F(Conversation, WaitsForTheLastByte)
{
    const std::string request = postRequest("/acia.conf", {{"acia_int", "0"}});
    // Stops before the last byte, the line feed that is then sent alone and must bring the reply.
    for (size_t index = 0; index + 1 < request.size(); ++index)
        ASSERT_EQ(conversation.receive(request.substr(index, 1)), "");
    EXPECT_TRUE(contains(conversation.receive("\n"), R"(value="0" selected>IRQ)"));
}

TEST_F(Conversation, HearsNothingAfterADroppedRequest)
{
    // A length of 65536 is too large, and 4294967297 would become 1 if it were cut to 32 bits,
    // which the single x behind it would then satisfy. The last entry is a request line that does
    // not end.
    const std::string withLength = "POST /acia.conf HTTP/1.1\r\nContent-Length: ";
    for (const std::string& request :
         {std::string("PUT / HTTP/1.1\r\n\r\n"), std::string("get / HTTP/1.1\r\n\r\n"),
          std::string("GET /\r\nA: b c\r\n\r\n"), withLength + "65536\r\n\r\n",
          withLength + "-1\r\n\r\n", withLength + "4294967297\r\n\r\nx",
          std::string(0x10000, 'G')}) {
        SCOPED_TRACE(request.substr(0, 60));
        EXPECT_EQ(ask(request), "");
        EXPECT_TRUE(conversation.isOver());
        // Uses receive and not ask, which would start a new connection and get a reply.
        EXPECT_EQ(conversation.receive(postRequest("/acia.conf", {{"acia_int", "0"}})), "");
    }
    EXPECT_TRUE(nothingChanged());
}

TEST_F(Conversation, ServesOnlyItsOwnSite)
{
    // The field would change the state and reopen the output if the request were accepted, so both
    // checks below have something to notice.
    const auto postWith = [&](const std::string& header) {
        return ask(postRequest("/output.conf", {{"file_path", "program"}}, header + "\r\n"));
    };
    // The names and origins come close to the accepted ones: another port, another scheme, or an
    // accepted name with more behind it. In the last entry the good second Host does not make up
    // for the first.
    for (const std::string& header : std::vector<std::string>{
             "Host: example.org:8084", "Host: localhost:80", "Host: localhost.example.org",
             "origin: null", "Origin: http://localhost:8085", "Origin: https://localhost:8084",
             "Origin: http://localhost:8084.example.org", longHeader + "Origin: http://example.org",
             "Origin: http://" + std::string(300, 'a'), "Host: example.org\r\nHost: localhost"}) {
        EXPECT_EQ(postWith(header), forbidden) << header;
        EXPECT_TRUE(conversation.isOver());
    }
    // The refusal comes with the headers; it does not wait for the 99 bytes of the body.
    EXPECT_EQ(ask("POST / HTTP/1.1\r\nContent-Length: 99\r\nOrigin: null\r\n\r\n"), forbidden);
    EXPECT_TRUE(nothingChanged());
    EXPECT_EQ(reopened, 0);

    for (const char* header : {"Host: LocalHost", "Host: 127.0.0.1:8084",
                               "Origin: http://localhost:8084", "Origin: http://127.0.0.1:8084"})
        EXPECT_TRUE(postWith(header).starts_with("HTTP/1.1 200")) << header;
    // One reopening for each of the four accepted requests.
    EXPECT_EQ(reopened, 4);
}

TEST_F(Conversation, AppliesEveryFieldAtAnyOfTheThreeAddresses)
{
    const Fields fields = {{"acia_int", "0"},          {"acia_start", "57088"},
                           {"acia_eol", "13"},         {"userport_baud", "3284"},
                           {"userport_parity", "4"},   {"userport_databits", "5"},
                           {"userport_stopbits", "2"}, {"userport_handshake", "1"},
                           {"userport_eol", "10"},     {"net_ip", "::1"},
                           {"net_port", "6400"},       {"file_path", std::string(255, 'p')},
                           {"file_args", "-v"}};
    // An unknown address gets none of the fields applied, even though they are all valid.
    ask(postRequest("/other.conf", fields));
    EXPECT_TRUE(nothingChanged());

    const std::string page = ask(postRequest("/UserPort.CONF", fields));
    for (const auto& [name, value] : fields) {
        const size_t start = page.find("name=\"" + name);
        // Cuts out the piece of the page from the field's name to the end of its label, so that a
        // value shown for another field cannot satisfy the check.
        const std::string element = page.substr(start, page.find("</label>", start) - start);
        // A list marks its chosen option as selected, while a text field closes right after its
        // value.
        EXPECT_TRUE(contains(element, "value=\"" + value + "\" selected") ||
                    contains(element, "value=\"" + value + "\"/>"))
            << element;
    }
    // A reference, so it also shows what the second request below changes.
    const tUserPortState& line = state.userPort;
    EXPECT_EQ(std::tuple(state.acia.eolByte, line.eolByte, line.stopBits, line.handshake),
              std::tuple(13u, 10u, 2u, Handshake::hardware));
    // The file path has changed, but the request did not go to /output.conf, the address that
    // reopens the output.
    EXPECT_EQ(reopened, 0);

    // These two fields set several values at once: 8 gives 821 cycles per bit, 8 data bits and 1
    // stop bit, and 32 gives odd parity. The end-of-line byte, 10 until now, goes back to 0.
    ask(postRequest("/userport.conf", {{"userport_ctr", "8"}, {"userport_cmd", "32"}}));
    EXPECT_EQ(
        std::tuple(line.cyclesPerBit, line.dataBits, line.stopBits, line.parity, line.eolByte),
        std::tuple(821, 8u, 1u, Parity::odd, 0u));
}

TEST_F(Conversation, IgnoresValuesThatDoNotFit)
{
    // Many of these lie just past a limit: 255 characters of file_path were accepted above, 256
    // are not. 4294967376 would turn into port 80 if it were cut to 32 bits. The length 8 in the
    // last entry keeps the text behind the zero byte.
    const Fields misfits = {{"acia_int", "2"},
                            {"acia_start", "56833"},
                            {"acia_eol", "256"},
                            {"userport_baud", "-1"},
                            {"userport_parity", "5"},
                            {"userport_databits", "4"},
                            {"userport_databits", "9"},
                            {"userport_stopbits", "3"},
                            {"userport_handshake", "2"},
                            {"userport_eol", "-1"},
                            {"net_port", "65536"},
                            {"net_port", "4294967376"},
                            {"net_ip", std::string(64, '1')},
                            {"file_path", std::string(256, 'p')},
                            {"file_args", std::string("cut\0here", 8)}};
    for (const auto& field : misfits) {
        // A value that does not fit is passed over without an error, so the page is still
        // returned.
        EXPECT_NE(ask(postRequest("/acia.conf", {field})), "");
        ASSERT_TRUE(nothingChanged()) << field.first;
    }

    // The end of this value lies behind the body.
    EXPECT_NE(
        ask("POST /acia.conf HTTP/1.1\r\nContent-Length: 15\r\n\r\n\"acia_int\"\r\n\r\n0\r\n"), "");
    // The quoted name takes 10 bytes, the empty line after it 4 and the digit 1, which uses up the
    // 15; the line end that would close the value is not counted in.
    EXPECT_TRUE(nothingChanged());
}

TEST_F(Conversation, EscapesTextsAndFindsNoFieldInThem)
{
    // The first value imitates the markup of another field. It has to be shown escaped, and
    // file_args must still get its own value. An address that is no address is accepted as text.
    const std::string page = ask(postRequest(
        "/output.conf", {{"net_ip", R"(file_args value=""/><b>&)"}, {"file_args", "-x"}}));
    EXPECT_TRUE(contains(page, R"(value="file_args value=&quot;&quot;/&gt;&lt;b&gt;&amp;"/>)"));
    EXPECT_TRUE(contains(page, R"(name="file_args" size="60" value="-x"/>)"));
}

} // namespace
} // namespace dialbox
