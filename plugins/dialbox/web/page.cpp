#include "plugins/dialbox/web/page.h"

#include "plugins/dialbox/web/settings_table.h"

namespace dialbox {
namespace {

// The fields stand in the order of webSettingsTable, and each name occurs first in its element.
// The empty icon spares the browser a second connection, which would have to wait for the first.
constexpr std::string_view pageTemplate = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8"/>
<title>RS232 ESP8266/User Port Modem Plugin</title>
<link rel="icon" href="data:,"/>
<style>
body { font-family: sans-serif; max-width: 48em; margin: 2em auto; padding: 0 1em; }
h2 { border-bottom: 1px solid #999; margin-top: 1.5em; }
label { display: grid; grid-template-columns: 13em auto; justify-items: start; margin: .5em 0; }
</style>
</head>
<body>
<h1>RS232 ESP8266/User Port Modem Plugin</h1>
<section>
<h2>Welcome</h2>
<p>This page configures the modem, which must also be enabled in the plugin settings.
All settings are stored in the emulator's snapshot file.</p>
</section>
<section>
<h2>1) ESP8266 ACIA Modem Config</h2>
<form action="/acia.conf" method="post" enctype="multipart/form-data">
<label>Interrupt: <select name="acia_int">
<option value="1">NMI (Default)</option>
<option value="0">IRQ</option>
</select></label>
<label>Address: <select name="acia_start">
<option value="56832">$DE00 (Default)</option>
<option value="57088">$DF00 (Disables RAM)</option>
</select></label>
<label>End of Line: <select name="acia_eol">
<option value="0">Off</option>
<option value="13">Carriage Return</option>
<option value="10">New Line</option>
</select></label>
<input type="submit" value="Set Modem Config"/>
</form>
</section>
<section>
<h2>2) User Port Modem Config</h2>
<p>Please be aware that the Handshake X-Wire mode is not supported.</p>
<h3>a) Settings from C64 Basic</h3>
<form action="/userport.conf" method="post" enctype="multipart/form-data">
<p><code>OPEN 1, 2, 0, CHR$(A), CHR$(B)</code></p>
<label>C64 Control Byte A: <input type="text" name="userport_ctr" value="" required/></label>
<label>C64 Command Byte B: <input type="text" name="userport_cmd" value="" required/></label>
<input type="submit" value="Set Modem Config"/>
</form>
<h3>b) Regular Modem Settings</h3>
<form action="/userport.conf" method="post" enctype="multipart/form-data">
<label>Baud Rate: <select name="userport_baud">
<option value="19704">50</option>
<option value="13136">75</option>
<option value="8956">110</option>
<option value="7298">135</option>
<option value="6568">150</option>
<option value="3284">300</option>
<option value="1642">600</option>
<option value="821">1200</option>
<option value="547">1800</option>
<option value="410">2400 (Default)</option>
</select></label>
<label>Parity: <select name="userport_parity">
<option value="0">Off (Default)</option>
<option value="1">Odd</option>
<option value="2">Even</option>
<option value="3">Mark</option>
<option value="4">Space</option>
</select></label>
<label>Data Bits: <select name="userport_databits">
<option value="5">5 Bits</option>
<option value="6">6 Bits</option>
<option value="7">7 Bits</option>
<option value="8">8 Bits (Default)</option>
</select></label>
<label>Stop Bits: <select name="userport_stopbits">
<option value="0">0 Bits</option>
<option value="1">1 Bit (Default)</option>
<option value="2">2 Bits</option>
</select></label>
<label>Handshake: <select name="userport_handshake">
<option value="0">Software (Default)</option>
<option value="1">Hardware X-Wire</option>
</select></label>
<label>End of Line: <select name="userport_eol">
<option value="0">Off (Default)</option>
<option value="13">Carriage Return</option>
<option value="10">New Line</option>
</select></label>
<input type="submit" value="Set Modem Config"/>
</form>
</section>
<section>
<h2>3) Interface Config</h2>
<form action="/output.conf" method="post" enctype="multipart/form-data">
<h3>Network TCP Server</h3>
<label>Listen IP: <input type="text" name="net_ip" value=""/></label>
<label>Listen Port: <input type="text" name="net_port" value=""/></label>
<h3>Exe file to execute</h3>
<label>EXE File Path: <input type="text" name="file_path" size="60" value=""/></label>
<label>EXE Arguments: <input type="text" name="file_args" size="60" value=""/></label>
<input type="submit" value="Set Interface Config"/>
</form>
</section>
</body>
</html>
)html";

std::string escaped(std::string_view text)
{
    std::string html;
    for (const char character : text) {
        switch (character) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        default:
            html += character;
        }
    }
    return html;
}

} // namespace

// Only the template is searched, so no value can pass for a field.
std::string renderPage(const tModemState& state)
{
    std::string page;
    std::string_view rest = pageTemplate;
    const auto copyThrough = [&](std::string_view marker) {
        const size_t length = rest.find(marker) + marker.size();
        page += rest.substr(0, length);
        rest.remove_prefix(length);
    };

    for (const tWebSetting& setting : webSettingsTable) {
        copyThrough(setting.name);
        const std::string value = escaped(setting.read(state));
        if (setting.element == Element::input) {
            copyThrough("value=\"");
            page += value;
            continue;
        }

        // A value that the list does not offer selects nothing.
        const std::string option = "value=\"" + value + '"';
        if (rest.find(option) < rest.find("</select>")) {
            copyThrough(option);
            page += " selected";
        }
    }
    page += rest;
    return page;
}

} // namespace dialbox
