// For tests: a WindowShell without a window. Every window operation is done and changes nothing,
// dispatch runs the task at once, is_maximized answers false. A test shell derives from it and
// overrides what it looks at, so a window operation added to WindowShell is added here once,
// not to every test shell.
#pragma once

#include <functional>
#include <string>

#include "shell/window_shell.h"

namespace tessaly::shell {

class StubWindowShell : public WindowShell {
 public:
  void add_document_start_script(const std::string&) override {}
  void set_message_handler(MessageHandler handler) override { handler_ = std::move(handler); }
  void load_start_page() override {}
  int run() override { return 0; }
  void dispatch(std::function<void()> task) override { task(); }

  WindowStatus maximize() override { return WindowStatus::done(); }
  WindowStatus minimize() override { return WindowStatus::done(); }
  bridge::Result<bool> is_maximized() const override { return bridge::Result<bool>::ok(false); }
  WindowStatus set_size(int, int) override { return WindowStatus::done(); }
  WindowStatus center() override { return WindowStatus::done(); }
  WindowStatus close() override { return WindowStatus::done(); }
  WindowStatus set_print_paper(const bridge::PaperSize&) override { return WindowStatus::done(); }
  void print_page(PrintDoneFn done) override { done(bridge::Result<bool>::ok(true)); }
  void save_pdf(const std::filesystem::path&, const bridge::PaperSize&, PrintDoneFn done) override {
    done(bridge::Result<bool>::ok(true));
  }

  // The handler set_message_handler was given (empty before).
  const MessageHandler& message_handler() const { return handler_; }

 private:
  MessageHandler handler_;
};

}  // namespace tessaly::shell
