#pragma once

namespace promotions {
// Registers this area's windows by name (forms::registerForm), once at start.
void registerWindows();
}  // namespace promotions
