// settings.json as the host reads it at start: any file content gives the settings or an error
// naming the file, never an exception, and the error never quotes the access token.
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/interface_settings.h"
#include "fuzz_input.h"
#include "work_folder.h"

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = fuzz::work_folder() / "config";
  static const bool made = std::filesystem::create_directories(folder);
  (void)made;
  const std::string_view text = fuzz::as_text(data, size);
  std::ofstream(folder / app::kSettingsFileName, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));

  const app::SettingsResult result = app::load_interface_settings(folder);
  if (result.settings) {
    const auto json = nlohmann::json::parse(result.settings->json_text(), nullptr, false);
    if (!json.is_object()) fuzz::fail("settings handed on that are not a JSON object");
    return 0;
  }
  if (result.error.find(app::kSettingsFileName) == std::string::npos) {
    fuzz::fail("an error that does not name the file: " + result.error);
  }
  const auto file = nlohmann::json::parse(text, nullptr, false);
  if (file.is_object() && file.contains("whatsappAccessToken") &&
      file["whatsappAccessToken"].is_string()) {
    const std::string token = file["whatsappAccessToken"];
    if (token.size() >= 4 && result.error.find(token) != std::string::npos) {
      fuzz::fail("an error that quotes the access token: " + result.error);
    }
  }
  return 0;
}
