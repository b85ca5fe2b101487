// The least that a host has to do, in plain C. It is linked against memvault, gives it the few
// callbacks that this plugin uses, and sends a text into the expansion's RAM and back.

#include "plugins/interface/korvane_plugin.h"

#include <stdio.h>
#include <string.h>

static uint8_t ram[0x10000];
static uint8_t watched[0x10000];

static int readByte(uint16_t address, uint8_t* value, int peek)
{
    if (!watched[address] || EMX_MemoryEvent(address, value, 0, peek) != emxHandled)
        *value = ram[address];
    return 0;
}

static int writeByte(uint16_t address, uint8_t value)
{
    if (!watched[address] || EMX_MemoryEvent(address, &value, 1, 0) != emxHandled)
        ram[address] = value;
    return 0;
}

static int setWatch(uint16_t start, uint16_t length, int on)
{
    if ((size_t)start + length > sizeof watched)
        return 1;
    memset(watched + start, on, length);
    return 0;
}

static int addMemoryWatch(uint16_t start, uint16_t length)
{
    return setWatch(start, length, 1);
}

static int removeMemoryWatch(uint16_t start, uint16_t length)
{
    return setWatch(start, length, 0);
}

static void printText(const char* text)
{
    puts(text);
}

// Moves one page between the computer and the start of the expansion's RAM.
static void transfer(uint8_t command, uint8_t page)
{
    const uint8_t counters[] = {0, page, 0, 0, 0, 0, 1};
    for (size_t index = 0; index < sizeof counters; ++index)
        writeByte((uint16_t)(0xDF02 + index), counters[index]);
    writeByte(0xDF01, command);
}

int main(void)
{
    enum { stash = 0x90, fetch = 0x91 };

    tPluginHost host = {
        .size = sizeof host,
        .hostVersion = emxInterfaceVersion,
        .readByte = readByte,
        .writeByte = writeByte,
        .addMemoryWatch = addMemoryWatch,
        .removeMemoryWatch = removeMemoryWatch,
        .printText = printText,
    };
    if (EMX_InterfaceVersion() != emxInterfaceVersion || EMX_Initialize(&host) != emxAccepted)
        return 1;

    strcpy((char*)&ram[0x0400], "there and back again");
    transfer(stash, 0x04);
    transfer(fetch, 0x20);
    printf("%s: %s\n", host.pluginName, (char*)&ram[0x2000]);

    EMX_Deinitialize();
    return 0;
}
