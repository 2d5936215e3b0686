/*
 * Hands an address to the desktop's default application through GIO and reports the outcome as
 * text: an empty string means it was launched, anything else is the reason it was not.
 */
#include <gio/gio.h>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_window_shell.h"

namespace tessaly::shell::gtk {
namespace {

class SystemUrlOpener final : public bridge::UrlOpener {
 public:
  std::string open(const std::string& url) override {
    GError* raw = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) return {};
    GErrorPtr error(raw);
    // The message is copied into a string before the GError goes away with this scope; a failure
    // that set no GError still answers a non-empty text.
    return error ? std::string(error->message) : std::string("cannot open the address");
  }
};

}  // namespace

std::unique_ptr<bridge::UrlOpener> make_system_url_opener() {
  return std::make_unique<SystemUrlOpener>();
}

}  // namespace tessaly::shell::gtk
