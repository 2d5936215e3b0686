// A value or a message: how failures travel inside the bridge instead of exceptions.
#pragma once

#include <string>

#include "tessaly/result.h"

namespace tessaly::bridge {

template <typename T>
using Result = tessaly::Result<T, std::string>;

}  // namespace tessaly::bridge
