// A window shell for the fuzz targets: no window, every dispatched task run at once (under a
// lock, so calls from several bridge threads take turns). The bridge's window operations reach
// it through the product's ShellWindowOperations, so their checks and conversions are the ones
// the window runs. A size that is not a positive number of pixels, or a paper outside the range
// the bridge admits, stops the run: the bridge must have refused the call.
#pragma once

#include <mutex>

#include "shell/stub_window_shell.h"

namespace tessaly::fuzz {

class ImmediateShell final : public shell::StubWindowShell {
 public:
  void dispatch(std::function<void()> task) override;

  shell::WindowStatus maximize() override {
    maximized_ = true;
    return shell::WindowStatus::done();
  }
  bridge::Result<bool> is_maximized() const override {
    return bridge::Result<bool>::ok(maximized_);
  }
  shell::WindowStatus set_size(int width, int height) override;
  shell::WindowStatus set_print_paper(const bridge::PaperSize& paper) override;

 private:
  std::recursive_mutex mutex_;
  bool maximized_ = false;
};

}  // namespace tessaly::fuzz
