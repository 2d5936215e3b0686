// The application's own commands: "greet".
#pragma once

#include "operation_registry.h"

namespace tessaly::bridge {

bool register_app_commands(OperationRegistry& registry);

}  // namespace tessaly::bridge
