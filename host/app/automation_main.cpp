// tessaly-automation: a test build of the host, never shipped. The same application, except
// that WebKitGTK's WebDriver may drive it (the driver starts it with "--automation"), and that
// when TESSALY_TEST_PRINT_PDF names a file, window.print() writes that PDF without a dialog.
#include <cstdlib>

#include "app/application.h"

int main() {
  tessaly::shell::gtk::TestOptions test;
  test.allow_automation = true;
  if (const char* pdf = std::getenv("TESSALY_TEST_PRINT_PDF"); pdf && *pdf) test.print_to_pdf = pdf;
  return tessaly::app::run_host(test);
}
