// The JSON type of the stand-in. Objects keep the order of their keys, so rows and documents
// are answered with their fields in the order they were written.
#pragma once

#include <nlohmann/json.hpp>

namespace tessaly::standin {

using Json = nlohmann::ordered_json;

}  // namespace tessaly::standin
