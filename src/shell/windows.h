#pragma once

namespace shell {
// Makes every window that the main window's commands show reachable (one line per window, in
// windows.cpp). Called once by start(); tests of the main window call it too.
void registerWindows();
}  // namespace shell
