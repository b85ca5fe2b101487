#pragma once

namespace Korvane {

// Adds "php" to the kinds of import and of export.
void addPhpKinds();

} // namespace Korvane
