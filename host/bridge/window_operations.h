// The window group: maximize, minimize, is_maximized, set_size, center, close. Each checks its
// arguments and hands the call to WindowOperations::perform on the caller's thread, so calls
// reach the window in the order they arrived.
#pragma once

#include "dispatcher.h"
#include "operation_registry.h"

namespace tessaly::bridge {

// Registers the window group's operations; `window` is not owned and must outlive the registry.
// Returns false if a name was already taken.
bool register_window_operations(OperationRegistry& registry, WindowOperations& window);

}  // namespace tessaly::bridge
