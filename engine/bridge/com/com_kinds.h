#pragma once

namespace Korvane {

// Adds "com" to the kinds of import and of export, on a system that has COM.
void addComKinds();

} // namespace Korvane
