#pragma once

namespace shell {
// Registers this area's windows by name (forms::registerForm), once at start.
void registerWindows();
}  // namespace shell
