/*
 * Splits the settings into a public and a secret JSON text, and builds the page script that joins
 * them again on demand. Both halves walk kSecretKeys, so a key added there is withheld from the
 * page and given a getter together.
 */
#include "harness/page_secrets.h"

#include <nlohmann/json.hpp>

namespace tessaly::harness {
namespace {

constexpr const char* kSecretKeys[] = {"whatsappAccessToken"};

// A function expression left uncalled; secret_settings_source appends the arguments. The request
// is synchronous because a getter must return its value at once. One answer serves all the keys,
// and a status other than 200 is kept as an empty object, so the keys then read as undefined
// without another request.
constexpr char kGetterScript[] = R"js(
(function (path, token, keys) {
  'use strict';
  var settings = window.__TESSALY__.settings;
  var secrets = null;
  function read() {
    if (secrets === null) {
      var request = new XMLHttpRequest();
      request.open('GET', path, false);
      request.setRequestHeader('X-Tessaly-Token', token);
      request.send();
      secrets = request.status === 200 ? JSON.parse(request.responseText) : {};
    }
    return secrets;
  }
  keys.forEach(function (key) {
    Object.defineProperty(settings, key, {
      enumerable: true,
      configurable: true,
      get: function () { return read()[key]; },
    });
  });
})
)js";

}  // namespace

// Throws on text that is not JSON. The ordered type keeps the remaining keys in their original
// order.
PageSettings split_page_settings(std::string_view settings_json) {
  auto settings = nlohmann::ordered_json::parse(settings_json);
  auto secrets = nlohmann::ordered_json::object();
  for (const char* key : kSecretKeys) {
    const auto found = settings.find(key);
    if (found == settings.end()) continue;
    // Copied before the erase, which invalidates found.
    secrets[key] = *found;
    settings.erase(found);
  }
  return {settings.dump(), secrets.dump()};
}

std::string secret_settings_source(std::string_view token) {
  // The token is the harness's hex text and the rest is fixed: nothing here can close the
  // <script> element it is placed in.
  nlohmann::json keys = nlohmann::json::array();
  // Dumping the arguments as JSON yields quoted, escaped JavaScript literals.
  for (const char* key : kSecretKeys) keys.push_back(key);
  return std::string(kGetterScript) + "(" + nlohmann::json(kSecretSettingsPath).dump() + ", " +
         nlohmann::json(token).dump() + ", " + keys.dump() + ");\n";
}

}  // namespace tessaly::harness
