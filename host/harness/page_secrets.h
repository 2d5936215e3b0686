// Keeps the secret interface settings (the WhatsApp access token) out of the harness's HTML.
// Documents are served to anyone who asks the loopback port, without a token, and end up in
// saved pages and test traces; so the injected script carries the settings without the secret
// keys, and a second script makes each of them a getter that, the first time the page reads
// one, fetches them from kSecretSettingsPath with the harness token, as bridge calls are made.
// The page reads window.__TESSALY__.settings exactly as before.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::harness {

inline constexpr char kSecretSettingsPath[] = "/__tessaly/secret-settings";

struct PageSettings {
  std::string public_json;  // the settings object without the secret keys
  std::string secret_json;  // an object of the secret keys only
};

// settings_json: the interface settings object text.
PageSettings split_page_settings(std::string_view settings_json);

// Script to run after the script API: installs the getters of the secret keys.
std::string secret_settings_source(std::string_view token);

}  // namespace tessaly::harness
