// The opener group's open_url: only mailto:, tel:, http: and https: addresses reach the
// UrlOpener, which is called on the caller's thread.
#pragma once

#include <string_view>

#include "dispatcher.h"
#include "operation_registry.h"

namespace tessaly::bridge {

// Whether url's scheme (compared without regard to case) is mailto, tel, http or https.
bool is_openable_url(std::string_view url);

// Registers "plugin:opener|open_url"; `opener` is not owned and must outlive the registry.
bool register_opener_operations(OperationRegistry& registry, UrlOpener& opener);

}  // namespace tessaly::bridge
