/*
 * Turns an optional JSON file into the complete settings text. Loading starts from a document of
 * defaults built from one key table; the same table then drives the checks and the copying of the
 * file's values, so only listed keys reach the result. The first problem ends the load with an
 * error that names the file and, where one is at fault, the key, and no partly filled settings are
 * handed out.
 */
#include "app/interface_settings.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "app/address_form.h"

namespace tessaly::app {
namespace {

using nlohmann::json;

// What a text value must look like besides being a text.
enum class Form { kAnyText, kHttpUrl, kHostAndPortOrEmpty };

// Every key with its default. All values are texts; "firebase.x" lies inside "firebase".
struct Key {
  const char* group;  // nullptr at the top level
  const char* name;
  const char* fallback;
  Form form = Form::kAnyText;
};

// Both default_document() and overlay() walk this table, so a new entry gains its default, its
// text check and its place in the output together. The defaults are not run through
// form_problem(), so a new one must already fit its form.
constexpr std::array kKeys{
    Key{nullptr, "directoryBaseUrl", "http://127.0.0.1:47810", Form::kHttpUrl},
    Key{"firebase", "apiKey", ""},
    Key{"firebase", "authDomain", ""},
    Key{"firebase", "projectId", "demo-tessaly"},
    Key{"firebase", "storageBucket", ""},
    Key{"firebase", "messagingSenderId", ""},
    Key{"firebase", "appId", ""},
    Key{"firebase", "measurementId", ""},
    Key{nullptr, "firestoreEmulatorHost", "127.0.0.1:47810", Form::kHostAndPortOrEmpty},
    Key{nullptr, "whatsappBaseUrl", "http://127.0.0.1:47810", Form::kHttpUrl},
    Key{nullptr, "whatsappPhoneNumberId", "100000000000001"},
    Key{nullptr, "whatsappAccessToken", "local-standin-token"},
    Key{nullptr, "defaultCompanyId", "TessalyDemoCompany01"},
};

json default_document() {
  json document = json::object();
  for (const Key& key : kKeys) {
    // On a group's first key, document[key.group] inserts a null, and the assignment below turns
    // it into an object; the group's later keys find that object and add to it.
    json& holder = key.group ? document[key.group] : document;
    holder[key.name] = key.fallback;
  }
  return document;
}

// The key's name in error messages: "apiKey" in group "firebase" gives "firebase.apiKey", while a
// top-level key keeps its plain name.
std::string key_path(const Key& key) {
  return key.group ? std::string(key.group) + "." + key.name : std::string(key.name);
}

// What the value lacks, as the end of a sentence naming the key; nullptr when it has the key's
// form.
const char* form_problem(Form form, const std::string& value) {
  switch (form) {
    case Form::kHttpUrl:
      return is_http_url(value) ? nullptr : "must be an absolute http or https address";
    case Form::kHostAndPortOrEmpty:
      return value.empty() || is_host_and_port(value)
                 ? nullptr
                 : "must be \"host:port\", or empty for the real service";
    case Form::kAnyText:
      break;
  }
  return nullptr;
}

std::string problem(const std::filesystem::path& file, const std::string& what) {
  return "interface settings file " + file.string() + ": " + what;
}

// Overlays the file's values on the defaults; an empty answer means success.
std::string overlay(const json& file_document, json& document) {
  if (!file_document.is_object()) return "the top level must be a JSON object";
  // Walking the table instead of the file is what leaves unknown keys ignored. With several bad
  // values, the one earliest in the table is reported. An error can leave document half overlaid,
  // so the caller must discard it then.
  for (const Key& key : kKeys) {
    const json* holder = &file_document;
    if (key.group) {
      const auto group = file_document.find(key.group);
      // A file without the group keeps all of the group's defaults; a group that is present but
      // null is refused by the next check.
      if (group == file_document.end()) continue;
      if (!group->is_object()) return "\"" + std::string(key.group) + "\" must be an object";
      holder = &*group;
    }
    const auto value = holder->find(key.name);
    if (value == holder->end()) continue;
    // A JSON null is refused here too: only leaving the key out asks for the default.
    if (!value->is_string()) return "\"" + key_path(key) + "\" must be a text";
    if (const char* lacking = form_problem(key.form, value->get_ref<const std::string&>())) {
      return "\"" + key_path(key) + "\" " + lacking;
    }
    (key.group ? document[key.group] : document)[key.name] = *value;
  }
  return {};
}

}  // namespace

// The friend that reaches the private constructor. Both callers pass a document that began as
// default_document(), which is how the text comes to hold every key.
struct SettingsLoader {
  static InterfaceSettings make(const json& document) { return InterfaceSettings(document.dump()); }
};

InterfaceSettings InterfaceSettings::defaults() { return SettingsLoader::make(default_document()); }

SettingsResult load_interface_settings(const std::filesystem::path& config_folder) {
  const auto file = config_folder / kSettingsFileName;
  std::error_code status_error;
  const auto status = std::filesystem::status(file, status_error);
  // Tested before status_error, because status() may set the error code for a missing file as
  // well. A missing config folder also ends here and gives the defaults.
  if (status.type() == std::filesystem::file_type::not_found) {
    return {InterfaceSettings::defaults(), {}};
  }
  if (status_error)
    return {std::nullopt, problem(file, "cannot be read (" + status_error.message() + ")")};
  // On POSIX a folder can be opened like a file and a named pipe can block its reader, so anything
  // but a regular file is turned away before the open.
  if (status.type() != std::filesystem::file_type::regular) {
    return {std::nullopt, problem(file, "cannot be read (not a regular file)")};
  }

  std::ifstream in(file, std::ios::binary);
  if (!in)
    return {std::nullopt,
            problem(file, std::string("cannot be read (") + std::strerror(errno) + ")")};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(); a failed read does, and parsing a text cut
  // short by it would blame the JSON instead.
  if (in.bad()) return {std::nullopt, problem(file, "cannot be read")};

  json file_document;
  try {
    file_document = json::parse(text);
  } catch (const json::parse_error& error) {
    // The library's own text may quote the file's content; name only the place.
    return {std::nullopt,
            problem(file, "is not valid JSON (near byte " + std::to_string(error.byte) + ")")};
  } catch (const json::exception&) {
    // Any other reading failure, such as a number beyond the range of a double.
    return {std::nullopt, problem(file, "is not valid JSON")};
  }

  json document = default_document();
  if (auto what = overlay(file_document, document); !what.empty()) {
    return {std::nullopt, problem(file, what)};
  }
  return {SettingsLoader::make(document), {}};
}

}  // namespace tessaly::app
