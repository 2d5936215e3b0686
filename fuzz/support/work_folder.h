// The folder a target may write in: "fuzz-work" under the folder it runs in (fuzz/run.sh runs
// every target inside build/fuzz). Emptied when first asked for.
#pragma once

#include <filesystem>

namespace tessaly::fuzz {

const std::filesystem::path& work_folder();

}  // namespace tessaly::fuzz
