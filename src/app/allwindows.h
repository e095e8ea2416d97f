#pragma once

namespace app {
// Registers the windows of every area by name; the program and the window tests call it once.
void registerAllWindows();
}  // namespace app
