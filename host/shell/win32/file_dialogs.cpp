// The system's file dialogs (IFileSaveDialog, IFileOpenDialog) as the bridge's file dialogs,
// shown over the main window on the window thread; the same contract as the GTK chooser: the
// filters, the suggested name, the folder to start in, a question before a file is replaced, and
// nothing chosen when the operator cancels.
// clang-format off
#include <windows.h>
#include <shobjidl.h>
// clang-format on

#include <cstdio>
#include <memory>
#include <optional>

#include "shell/win32/com_handler.h"
#include "shell/win32/file_dialog_filters.h"
#include "shell/win32/wide_text.h"
#include "shell/win32/win32_window_shell.h"

namespace tessaly::shell::win32 {
namespace {

namespace fs = std::filesystem;

// The main window of this thread, which the dialog belongs to; nullptr when there is none.
HWND main_window() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM out) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, static_cast<int>(std::size(name)));
        if (std::wstring_view(name) != kMainWindowClass) return TRUE;
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Sets up the dialog from the request; the first refusal ends it.
HRESULT prepare(IFileDialog* dialog, const bridge::FileDialogRequest& request, bool saving) {
  FILEOPENDIALOGOPTIONS options = 0;
  HRESULT done = dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
  options |= saving ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST;
  if (SUCCEEDED(done)) done = dialog->SetOptions(options);
  if (SUCCEEDED(done) && !request.title.empty()) {
    done = dialog->SetTitle(to_wide(request.title).c_str());
  }
  const auto types = file_types(request.filters);
  if (SUCCEEDED(done) && !types.empty()) {
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const auto& type : types) specs.push_back({type.name.c_str(), type.pattern.c_str()});
    done = dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    if (SUCCEEDED(done)) done = dialog->SetFileTypeIndex(1);
  }
  const std::wstring ending = default_ending(request.filters);
  if (SUCCEEDED(done) && saving && !ending.empty()) {
    done = dialog->SetDefaultExtension(ending.c_str());
  }
  if (SUCCEEDED(done) && saving && !request.suggested_name.empty()) {
    done = dialog->SetFileName(to_wide(request.suggested_name).c_str());
  }
  if (SUCCEEDED(done) && !request.start_folder.empty()) {
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(request.start_folder.wstring().c_str(), nullptr,
                                              IID_PPV_ARGS(folder.out())))) {
      dialog->SetFolder(folder.get());  // a folder it cannot open leaves its own choice
    }
  }
  return done;
}

// Shows the dialog; the chosen file, or nullopt when cancelled or when the dialog failed (which
// standard error then names).
std::optional<fs::path> show(const bridge::FileDialogRequest& request) {
  const bool saving = request.kind == bridge::FileDialogRequest::Kind::kSave;
  ComPtr<IFileDialog> dialog;
  HRESULT done = CoCreateInstance(saving ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                  CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                  reinterpret_cast<void**>(dialog.out()));
  if (SUCCEEDED(done)) done = prepare(dialog.get(), request, saving);
  if (SUCCEEDED(done)) done = dialog->Show(main_window());
  if (done == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  ComPtr<IShellItem> item;
  if (SUCCEEDED(done)) done = dialog->GetResult(item.out());
  LPWSTR name = nullptr;
  if (SUCCEEDED(done)) done = item->GetDisplayName(SIGDN_FILESYSPATH, &name);
  if (FAILED(done)) {
    std::fprintf(stderr, "tessaly: the file dialog failed (error 0x%08lX)\n",
                 static_cast<unsigned long>(done));
    return std::nullopt;
  }
  fs::path chosen(name);
  CoTaskMemFree(name);
  return chosen;
}

class SystemFileDialogs final : public bridge::FileDialogs {
 public:
  explicit SystemFileDialogs(WindowShell& shell) : shell_(shell) {}
  void choose(const bridge::FileDialogRequest& request, bridge::FileChosenFn chosen) override {
    shell_.dispatch([request, chosen = std::move(chosen)] { chosen(show(request)); });
  }

 private:
  WindowShell& shell_;
};

}  // namespace

std::unique_ptr<bridge::FileDialogs> make_file_dialogs(WindowShell& shell) {
  return std::make_unique<SystemFileDialogs>(shell);
}

}  // namespace tessaly::shell::win32
