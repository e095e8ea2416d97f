#pragma once

namespace shell {
// Prepares the databases and shows the main window. Returns 0, or the exit status when the
// program cannot start (the user has been told why).
int start();
}  // namespace shell
