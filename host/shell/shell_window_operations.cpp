#include "shell/shell_window_operations.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "bridge/company_files/database_copy.h"
#include "shell/pdf_page_size.h"

namespace tessaly::shell {
namespace {

int logical_pixels(double value) { return static_cast<int>(std::lround(value)); }

bridge::Reply answer(const WindowStatus& status) {
  return status ? bridge::Reply::value("null") : bridge::Reply::error(status.message());
}

bridge::Reply answer(const bridge::Result<bool>& result) {
  if (!result) return bridge::Reply::error(result.message());
  return bridge::Reply::value(result.value() ? "true" : "false");
}

// Gives the pages of the PDF file the paper's exact size (pdf_page_size.h). A file whose
// structure that does not know is kept as the web view wrote it; false when it cannot be
// read or written.
bool make_exact_size(const std::filesystem::path& file, const bridge::PaperSize& paper) {
  std::string pdf;
  {
    std::ifstream in(file, std::ios::binary);
    pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return false;
  }
  auto exact = with_exact_page_size(pdf, paper);
  if (!exact) return true;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(exact.value().data(), static_cast<std::streamsize>(exact.value().size()));
  out.close();
  return static_cast<bool>(out);
}

// The PDF goes to a temporary file beside the chosen one and is moved into place once complete,
// so a failed print leaves the chosen file as it was.
void save_pdf_in_place(WindowShell& shell, const bridge::WindowCall& call,
                       const bridge::ReplyFn& reply) {
  namespace company_files = bridge::company_files;
  const auto temporary = company_files::temporary_beside(call.file);
  shell.save_pdf(
      temporary, call.paper,
      [reply, temporary, file = call.file,
       paper = call.paper](const bridge::Result<bool>& written) {
        std::error_code ignored;
        if (!written) {
          std::filesystem::remove(temporary, ignored);
          return reply(bridge::Reply::error(written.message()));
        }
        if (!make_exact_size(temporary, paper)) {
          std::filesystem::remove(temporary, ignored);
          return reply(bridge::Reply::error("the PDF could not be saved: it could not be written"));
        }
        if (auto error = company_files::move_into_place(temporary, file)) {
          return reply(bridge::Reply::error("the PDF could not be saved: " + error.message()));
        }
        reply(bridge::Reply::value("null"));
      });
}

}  // namespace

void apply_window_call(WindowShell& shell, const bridge::WindowCall& call,
                       const bridge::ReplyFn& reply) {
  using Op = bridge::WindowOp;
  switch (call.op) {
    case Op::kMaximize:
      return reply(answer(shell.maximize()));
    case Op::kMinimize:
      return reply(answer(shell.minimize()));
    case Op::kIsMaximized:
      return reply(answer(shell.is_maximized()));
    case Op::kSetSize:
      return reply(answer(shell.set_size(logical_pixels(call.width), logical_pixels(call.height))));
    case Op::kCenter:
      return reply(answer(shell.center()));
    case Op::kClose:
      return reply(answer(shell.close()));  // the window goes after this task has ended
    case Op::kSetPaperSize:
      return reply(answer(shell.set_print_paper(call.paper)));
    case Op::kPrintPage:  // answered once printed or cancelled, still on the window thread
      return shell.print_page(
          [reply](const bridge::Result<bool>& printed) { reply(answer(printed)); });
    case Op::kSavePdf:  // answered once the file is in place, or has failed
      return save_pdf_in_place(shell, call, reply);
  }
  reply(bridge::Reply::error("window operation not implemented by this window"));
}

void ShellWindowOperations::perform(const bridge::WindowCall& call, bridge::ReplyFn reply) {
  shell_.dispatch(
      [this, call, reply = std::move(reply)] { apply_window_call(shell_, call, reply); });
}

}  // namespace tessaly::shell
