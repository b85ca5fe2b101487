/*
 * Writes a script to the plugin's folder, restarts the plugin on it and turns what the machine has
 * recorded into strings to compare. startScript does the first two steps for any plugin, and
 * expectCases repeats the whole round for a list of cases on the same machine.
 */
#include "tests/plugins/cuebridge/fixture.h"

#include "tests/support/files.h"

#include <algorithm>
#include <cstdio>

namespace {

// Statements here end in semicolons because startScript removes the line breaks. show calls itself
// for the items of an array, puts a separator before each and cuts the first one off with mid.
constexpr std::string_view helpers = R"(
    event cpuInfo(); event getMemoryTypes(); event getProperty(); event getSerialDevice();
    event joyEvent(); event joyPaddles(); event keyEvent(); event loadSnapshot(); event memGet();
    event memRegister(); event memSet(); event memUnregister(); event saveSnapshot();
    event setBreakPoint(); event setCartridge(); event setDeviceContext(); event setInterrupt();
    event setProperty(); event setSerialDevice(); event setSerialPort(); event setUserPort();
    event textOut();

    function show(value) {
        dim items = '';
        switch (value.type) {
        case 'undef': return 'undef';
        case 'bool': return value ? 'true', 'false';
        case 'uint': return value + 'u';
        case 'string': return '"' + value + '"';
        case 'array':
            foreach (value, item) { items += ', ' + show(item) };
            return '(' + items.mid(2) + ')';
        case 'buffer':
            if (value.size > 8) { return '<#' + value.size + '>' };
            for (at = 0, at < value.size, at++) { items += ' ' + value.byte[at] };
            return '<' + items.mid(1) + '>';
        };
        return '' + value
    };
    function print(values) { textOut(show(values)) };
    function bytes(values) {
        dim made as buffer;
        made.size = values.count;
        foreach (values, value, at) { made.byte[at] = value };
        return made
    };
)";

// Ending each text, not just separating them, tells one empty text, ";", from none at all.
std::string joined(const Texts& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += text + ";";
    return all;
}

} // namespace

PluginFile::PluginFile(std::string_view name, std::string_view content)
    : path(KORVANE_BINARY_DIR "/" + std::string(name))
{
    support::writeFile(path, content);
}

PluginFile::~PluginFile()
{
    std::remove(path.c_str());
}

bool startScript(emuhost::CPlugin& plugin, std::string_view script)
{
    std::string text(helpers);
    std::ranges::replace(text, '\n', ' ');
    // The file must outlive initialize, which reads it, and is removed on return.
    const PluginFile file("script.kvx", text.append(script).append("\n"));
    plugin.deinitialize();
    return plugin.initialize();
}

bool ScriptedMachine::start(std::string_view script)
{
    return startScript(plugin, script);
}

std::string ScriptedMachine::output()
{
    return joined(machine.takeTexts());
}

void Bridge::expectCases(std::initializer_list<tCase> cases, std::string_view preamble)
{
    for (const tCase& expected : cases) {
        SCOPED_TRACE(expected.script);
        // Calls left from before the case would otherwise be counted as its own.
        machine.takeCalls();
        // The result isn't checked, as some cases expect the script to fail; its error text then
        // shows in output().
        start(std::string(preamble).append(expected.script));
        EXPECT_EQ(output(), expected.shown);
        EXPECT_EQ(joined(machine.takeCalls()), expected.callbacks);
    }
}
