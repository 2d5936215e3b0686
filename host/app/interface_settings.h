// The interface settings: settings.json in the config folder, handed to the page as
// window.__TESSALY__.settings. The host itself only reads and forwards them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessaly::app {

inline constexpr char kSettingsFileName[] = "settings.json";

// The settings as a JSON object text holding every key (missing ones take their defaults).
// It holds a secret (the WhatsApp access token): never log or print it.
class InterfaceSettings {
 public:
  // The built-in defaults: every remote service at the stand-in on 127.0.0.1:47810.
  static InterfaceSettings defaults();

  const std::string& json_text() const { return json_text_; }

 private:
  explicit InterfaceSettings(std::string json_text) : json_text_(std::move(json_text)) {}
  friend struct SettingsLoader;
  std::string json_text_;
};

struct SettingsResult {
  std::optional<InterfaceSettings> settings;
  // When settings is empty: names the file and the problem, never a value from it.
  std::string error;
};

// Reads <config_folder>/settings.json. An absent file gives the defaults; a file that cannot be
// read or parsed, with a value of the wrong type, or with an address setting not of its form
// (directoryBaseUrl and whatsappBaseUrl: absolute http or https addresses;
// firestoreEmulatorHost: "host:port", or empty for the real service), gives an error. Keys the file
// leaves out take their defaults; keys it does not know are ignored.
SettingsResult load_interface_settings(const std::filesystem::path& config_folder);

}  // namespace tessaly::app
