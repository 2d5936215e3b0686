/* The log of what the host did (scripted-runtime.log beside this DLL), one line an event, and
 * the small helpers the objects share. */
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

#include "runtime.h"

/* Appends one line per event to the log under a lock, and holds the text, path and thread helpers
   the objects use. DllMain prepares the shared state on load: the lock, the log's path and the
   window thread's id. A call to record relies on the first two, and in_callback on the third. */
static CRITICAL_SECTION log_lock;
static wchar_t log_path[MAX_PATH];
static volatile LONG callback_depth;
static DWORD ui_thread;

static HMODULE this_dll(void) {
  HMODULE module = NULL;
  /* Finds the module from the address of this very function, so the DLL's file name does not
     matter; the count is left unchanged, so nothing has to be freed. */
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      (LPCWSTR)(void*)this_dll, &module);
  return module;
}

void beside_dll(const wchar_t* name, wchar_t* out, DWORD size) {
  const DWORD length = GetModuleFileNameW(this_dll(), out, size);
  wchar_t* slash = wcsrchr(out, L'\\');
  if (length == 0 || slash == NULL) {
    out[0] = 0;
    return;
  }
  /* With the last backslash at index 7 and a size of 260, the name starts at index 8 and has 252
     characters of room. */
  _snwprintf(slash + 1, size - (DWORD)(slash + 1 - out), L"%ls", name);
}

void record(const char* format, ...) {
  char line[4096];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(line, sizeof line - 1, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  /* vsnprintf answers the full length even when it cuts. For 5000 characters the buffer holds 4094
     and a terminator, so the length becomes 4094 and the newline takes the terminator's place. */
  if (length > (int)sizeof line - 2) length = (int)sizeof line - 2;
  line[length++] = '\n';
  EnterCriticalSection(&log_lock);
  /* Opened and closed for each line, so no handle stays open between events; if the open fails,
     the event is dropped. */
  HANDLE file = CreateFileW(log_path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD wrote = 0;
    WriteFile(file, line, (DWORD)length, &wrote, NULL);
    CloseHandle(file);
  }
  LeaveCriticalSection(&log_lock);
}

void utf8_of(LPCWSTR text, char* out, int size) {
  out[0] = 0;
  if (text == NULL) return;
  const int wrote = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, NULL, NULL);
  /* A result of 0, as when the text does not fit, may leave no terminator, so the last byte
     becomes one. */
  if (wrote == 0) out[size - 1] = 0;
}

LPWSTR co_text(LPCWSTR text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  LPWSTR copy = CoTaskMemAlloc(bytes);
  if (copy != NULL) memcpy(copy, text, bytes);
  return copy;
}

void enter_callback(void) { InterlockedIncrement(&callback_depth); }
void leave_callback(void) { InterlockedDecrement(&callback_depth); }
/* The depth is one count for all threads, so the thread is compared too: a worker running during a
   callback gets 0. */
int in_callback(void) { return callback_depth > 0 && GetCurrentThreadId() == ui_thread; }
DWORD window_thread(void) { return ui_thread; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    /* The lock and the path come before read_scenario, which calls record for an unknown setting. */
    InitializeCriticalSection(&log_lock);
    beside_dll(L"scripted-runtime.log", log_path, MAX_PATH);
    ui_thread = GetCurrentThreadId(); /* the host loads the DLL on its window thread */
    read_scenario();
    install_hooks();
  } else if (reason == DLL_PROCESS_DETACH) {
    record_live_objects();
  }
  return TRUE;
}
