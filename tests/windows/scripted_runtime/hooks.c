/* The host's calls into the system that a test must see or answer, through tessaly.exe's import
 * table: message boxes (recorded and answered OK, never shown), the shell opening an address
 * (recorded, nothing started), the print dialog (answered as the scenario says), the main
 * window's creation, window procedures' default handling without a window, and the wake-ups of
 * the window thread (refused as often as the scenario says). The save dialog: file_dialog.c. */
#include "runtime.h"

#include <commdlg.h>
#include <shellapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* Redirects chosen imports of the executable to functions here, which record the call and then
   answer it themselves or forward it. install_hooks patches the import slots through hook and
   keeps the former addresses in the system_ pointers, which the forwarding functions call. The
   main window is remembered when the host creates it, so that later records can name a dialog's
   owner. The hooks therefore have to be in place before that window is made. */
static int(WINAPI* system_message_box)(HWND, LPCWSTR, LPCWSTR, UINT);
static HINSTANCE(WINAPI* system_shell_execute)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
static HRESULT(WINAPI* system_print_dialog)(LPPRINTDLGEXW);
static HWND(WINAPI* system_create_window)(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND,
                                          HMENU, HINSTANCE, LPVOID);
static LRESULT(WINAPI* system_default_procedure)(HWND, UINT, WPARAM, LPARAM);
static BOOL(WINAPI* system_post_message)(HWND, UINT, WPARAM, LPARAM);

/* NULL until create_window has seen the main window; before that, owner_name calls any owner
   "another window". */
static HWND main_window;

static const char* owner_name(HWND owner) {
  if (owner == NULL) return "none";
  return owner == main_window ? "the main window" : "another window";
}

/* The thread is checked first, so the callback state is consulted only on the window thread. */
static const char* where(void) {
  if (GetCurrentThreadId() != window_thread()) return "on another thread";
  return in_callback() ? "inside a runtime callback" : "after the callbacks";
}

static int WINAPI message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  (void)caption;
  (void)type;
  char message[1024];
  utf8_of(text, message, sizeof message);
  record("message box \"%s\", owner %s, %s", message, owner_name(owner), where());
  return IDOK;
}

static HINSTANCE WINAPI shell_execute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR folder, INT show) {
  (void)owner;
  (void)parameters;
  (void)folder;
  (void)show;
  char address[1024], action[32];
  utf8_of(file, address, sizeof address);
  utf8_of(verb, action, sizeof action);
  record("shell %s %s, %s", action, address, where());
  /* ShellExecuteW reports success by a value above 32, so the host takes the address as opened. */
  return (HINSTANCE)(INT_PTR)42;
}

static HHOOK dialog_hook;

/* Presses the Print button of the system's print dialog as soon as it is activated. */
static LRESULT CALLBACK accept_dialog(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_ACTIVATE) {
    HWND dialog = (HWND)w;
    wchar_t class_name[16] = L"";
    GetClassNameW(dialog, class_name, 16);
    /* #32770 is the system's window class for dialogs; other windows activated meanwhile are left
       alone. */
    if (wcscmp(class_name, L"#32770") == 0) {
      /* Posted, not sent: the click waits in the queue until the dialog's own message loop runs,
         after the activation is done. */
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   (LPARAM)GetDlgItem(dialog, IDOK));
    }
  }
  return CallNextHookEx(dialog_hook, code, w, l);
}

/* The system's print dialog, accepted by the test: what it answered and the printer it names. */
static HRESULT system_print_dialog_accepted(LPPRINTDLGEXW dialog) {
  /* The hook covers this thread only, the one the dialog runs on. The dialog is modal, so the hook
     can be removed as soon as the call returns. */
  dialog_hook = SetWindowsHookExW(WH_CBT, accept_dialog, NULL, GetCurrentThreadId());
  const HRESULT result = system_print_dialog(dialog);
  UnhookWindowsHookEx(dialog_hook);
  char printer[256] = "";
  if (SUCCEEDED(result) && dialog->hDevNames != NULL) {
    const DEVNAMES* names = GlobalLock(dialog->hDevNames);
    /* The offset counts characters from the start of the structure, hence the cast before the
       addition. */
    utf8_of((const wchar_t*)names + names->wDeviceOffset, printer, sizeof printer);
    GlobalUnlock(dialog->hDevNames);
  }
  record("the system's print dialog answered 0x%08lX, %s, printer %s", (unsigned long)result,
         dialog->dwResultAction == PD_RESULT_PRINT ? "print" : "no print", printer);
  return result;
}

static HRESULT WINAPI print_dialog(LPPRINTDLGEXW dialog) {
  if (scenario.print_dialog_of_the_system) {
    record("print dialog, owner %s, %s, the system's", owner_name(dialog->hwndOwner), where());
    return system_print_dialog_accepted(dialog);
  }
  record("print dialog, owner %s, %s, %u copies asked, %s", owner_name(dialog->hwndOwner), where(),
         (unsigned)dialog->nCopies, scenario.print_dialog_accepts ? "accepted" : "cancelled");
  dialog->hDevMode = NULL;
  dialog->hDevNames = NULL;
  if (!scenario.print_dialog_accepts) {
    dialog->dwResultAction = PD_RESULT_CANCEL;
    return S_OK;
  }
  /* DEVNAMES: four offsets in characters, then driver, device and port names. */
  const size_t device = wcslen(scenario.printer) + 1;
  /* Two characters each for the empty driver and port names, and the printer's name with its zero.
     For "PDF", device is 4, so 8 characters or 16 bytes follow the 8-byte header, 24 in all. */
  const size_t bytes = sizeof(DEVNAMES) + (2 + device + 2) * sizeof(wchar_t);
  /* The zeroed memory is what makes the driver and port names empty strings. The handle passes to
     the host with the dialog structure. */
  HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  DEVNAMES* block = GlobalLock(names);
  wchar_t* text = (wchar_t*)(block + 1);
  const WORD first = sizeof(DEVNAMES) / sizeof(wchar_t);
  block->wDriverOffset = first;
  /* With "PDF", first is 4, the device name begins at 6 and the port name at 10. */
  block->wDeviceOffset = first + 2;
  block->wOutputOffset = (WORD)(first + 2 + device);
  /* text already starts at offset first, so text + 2 is the place wDeviceOffset names. */
  wcscpy(text + 2, scenario.printer);
  GlobalUnlock(names);
  dialog->hDevNames = names;
  dialog->nCopies = (DWORD)scenario.copies;
  if (scenario.collate) {
    dialog->Flags |= PD_COLLATE;
  } else {
    /* Cleared explicitly, because the host may have passed the flag in. */
    dialog->Flags &= ~(DWORD)PD_COLLATE;
  }
  dialog->dwResultAction = PD_RESULT_PRINT;
  return S_OK;
}

static HWND WINAPI create_window(DWORD extended, LPCWSTR class_name, LPCWSTR title, DWORD style,
                                 int x, int y, int width, int height, HWND parent, HMENU menu,
                                 HINSTANCE instance, LPVOID parameter) {
  /* Messages sent during creation, such as WM_CREATE, reach the window procedure before
     main_window is set. */
  HWND made = system_create_window(extended, class_name, title, style, x, y, width, height, parent,
                                   menu, instance, parameter);
  /* The first window without a parent whose class is given by name counts as the main one. A class
     given as an atom is not a string and is passed over. */
  if (!IS_INTRESOURCE(class_name) && parent == NULL && main_window == NULL) {
    main_window = made;
    char position[64];
    /* With CW_USEDEFAULT the system picks the place, so x and y are no position to record. */
    if (x == CW_USEDEFAULT) {
      snprintf(position, sizeof position, "the system's");
    } else {
      snprintf(position, sizeof position, "%d %d", x, y);
    }
    record("main window %d x %d, position %s", width, height, position);
  }
  return made;
}

static LRESULT WINAPI default_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (window == NULL) record("default handling without a window, message 0x%04X", message);
  return system_default_procedure(window, message, w, l);
}

static BOOL WINAPI post_message(HWND window, UINT message, WPARAM w, LPARAM l) {
  /* Only this message from another thread counts as a wake-up, and the order of the tests keeps
     other messages from using up a refusal. With wake_ups_to_refuse at 2 the decrements give 1, 0
     and -1: two posts are refused and the third goes through. The decrement is interlocked because
     several threads may post at once. */
  if (message == WM_APP + 1 && GetCurrentThreadId() != window_thread() &&
      InterlockedDecrement((volatile LONG*)&scenario.wake_ups_to_refuse) >= 0) {
    record("wake-up of the window thread refused");
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return system_post_message(window, message, w, l);
}

/* Points the executable's import of dll!name at replacement; answers the system's function. */
void* hook(const char* dll, const char* name, void* replacement) {
  /* NULL names the executable, not this DLL, so calls made from this DLL still reach the system
     directly. */
  BYTE* base = (BYTE*)GetModuleHandleW(NULL);
  const IMAGE_NT_HEADERS* headers =
      (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY* imports =
      &headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports->VirtualAddress == 0) return NULL;
  for (IMAGE_IMPORT_DESCRIPTOR* entry = (IMAGE_IMPORT_DESCRIPTOR*)(base + imports->VirtualAddress);
       entry->Name != 0; ++entry) {
    /* The names are compared without case, because the import table may spell the DLL differently. */
    if (_stricmp((const char*)(base + entry->Name), dll) != 0) continue;
    /* One array keeps the imported names, the other the addresses the loader filled in. They run
       in parallel, so both pointers must advance together. */
    IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + entry->OriginalFirstThunk);
    IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      /* An import by ordinal has no name to compare. */
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const IMAGE_IMPORT_BY_NAME* import =
          (const IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
      if (strcmp((const char*)import->Name, name) != 0) continue;
      void* original = (void*)slots->u1.Function;
      DWORD protection;
      /* The import table may be read-only once loaded, so the page is opened for this one store
         and then gets its former protection back. */
      VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection);
      slots->u1.Function = (ULONG_PTR)replacement;
      VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
      return original;
    }
  }
  record("hook: %s!%s is not imported", dll, name);
  return NULL;
}

void install_hooks(void) {
  system_message_box = hook("user32.dll", "MessageBoxW", (void*)message_box);
  system_shell_execute = hook("shell32.dll", "ShellExecuteW", (void*)shell_execute);
  system_print_dialog = hook("comdlg32.dll", "PrintDlgExW", (void*)print_dialog);
  system_create_window = hook("user32.dll", "CreateWindowExW", (void*)create_window);
  system_default_procedure = hook("user32.dll", "DefWindowProcW", (void*)default_procedure);
  system_post_message = hook("user32.dll", "PostMessageW", (void*)post_message);
  /* hook returns NULL for a function the executable does not import; the forwarding functions then
     use this DLL's own import. */
  if (system_create_window == NULL) system_create_window = CreateWindowExW;
  if (system_default_procedure == NULL) system_default_procedure = DefWindowProcW;
  if (system_post_message == NULL) system_post_message = PostMessageW;
  install_file_dialog_hook();
}
