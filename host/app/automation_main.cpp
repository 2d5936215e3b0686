// tessaly-automation: a test build of the host, never shipped. The same application, except:
// - started with "--automation" (as WebKitGTK's WebDriver starts it), the driver may drive it;
// - when TESSALY_TEST_PRINT_PDF names a file, window.print() writes that PDF without a dialog;
// - when TESSALY_TEST_SCRIPT holds a script, every page runs it after the script API;
// - when TESSALY_TEST_SAVE_AS names a file, every save dialog answers it without showing;
// - the page's console messages go to standard output.
#include <cstdlib>
#include <string_view>

#include "app/gtk_backend.h"

int main(int argc, char** argv) {
  tessaly::shell::gtk::TestOptions test;
  test.console_to_stdout = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") test.allow_automation = true;
  }
  if (const char* pdf = std::getenv("TESSALY_TEST_PRINT_PDF"); pdf && *pdf) test.print_to_pdf = pdf;
  if (const char* file = std::getenv("TESSALY_TEST_SAVE_AS"); file && *file) test.save_as = file;
  if (const char* script = std::getenv("TESSALY_TEST_SCRIPT"); script && *script)
    test.extra_script = script;
  return tessaly::app::run_host(tessaly::app::gtk_backend(test));
}
