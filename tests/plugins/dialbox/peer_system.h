#pragma once

#include <string>

// The parts of modem_peer that differ between systems.

void ignoreInterrupts();
void closeInput();

// The names of the standard pipes where pipes have names, and otherwise all open descriptors.
std::string describeHandles();
