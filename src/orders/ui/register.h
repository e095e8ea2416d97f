#pragma once

namespace orders {
// Registers this area's windows by name (forms::registerForm), once at start.
void registerWindows();
}  // namespace orders
