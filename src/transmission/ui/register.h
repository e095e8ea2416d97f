#pragma once

namespace transmission {
// Registers this area's windows by name (forms::registerForm), once at start.
void registerWindows();
}  // namespace transmission
