// WebKitGTK automation, for the test build of the host only: lets WebKitGTK's WebDriver
// drive the main window's web view.
#pragma once

#include <webkit2/webkit2.h>

namespace tessaly::shell::gtk {

// Allows automation on the context. When a WebDriver session starts, it is given *view (read
// then, so the view may be created after this call; it must be created with
// "is-controlled-by-automation" set).
void allow_automation(WebKitWebContext* context, WebKitWebView* const* view);

// Destroys the view's window when the driver closes the view.
void close_window_on_view_close(WebKitWebView* view);

}  // namespace tessaly::shell::gtk
