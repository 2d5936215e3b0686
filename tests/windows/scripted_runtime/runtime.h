/* The scripted WebView2 runtime: a test-only WebView2Loader.dll that stands in for the runtime
 * beside tessaly.exe. It records every call the host makes (scripted-runtime.log beside it),
 * delivers the runtime's events on the window thread later, as the runtime does, and follows
 * the steps of scenario.txt beside it. Never shipped.
 *
 * Each COM object's vtable is first filled with E_NOTIMPL stubs (fill_vtable), then only the
 * methods the host uses are assigned by name, so the compiler checks their names and types. */
#ifndef SCRIPTED_RUNTIME_H
#define SCRIPTED_RUNTIME_H

#define COBJMACROS
#include <windows.h>
#include <WebView2.h>

/* ---- objects (objects.c) ---- */
typedef struct Fake Fake;
struct Fake {
  const void* vtbl; /* first, as COM lays an interface out */
  LONG references;
  const char* kind;
  const IID* ids[4]; /* the interfaces answered besides IUnknown */
  void (*destroy)(Fake* self);
  Fake* next_live;
};

/* Fills a vtable of `bytes` bytes: IUnknown's three methods, E_NOTIMPL for every other slot. */
void fill_vtable(void* vtable, size_t bytes);
/* A new object with one reference (the caller's), answering `ids` (up to 4, NULL-ended). */
void* fake_new(size_t bytes, const void* vtable, const char* kind, const IID* const* ids,
               void (*destroy)(Fake* self));
ULONG fake_add_ref(void* self);
ULONG fake_release(void* self);
/* "released everything" or the objects still held, with their references. */
void record_live_objects(void);

/* ---- the log (record.c) ---- */
void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* UTF-8 of a wide text into out (always terminated). */
void utf8_of(LPCWSTR text, char* out, int size);
/* A copy for an out-parameter, freed by the caller with CoTaskMemFree. */
LPWSTR co_text(LPCWSTR text);
/* A path beside this DLL. */
void beside_dll(const wchar_t* name, wchar_t* out, DWORD size);
/* Runs a handler's Invoke: the depth tells the hooks that they are inside a callback. */
void enter_callback(void);
void leave_callback(void);
int in_callback(void);
DWORD window_thread(void);

/* ---- the scenario (scenario.c) ---- */
typedef struct Scenario {
  int runtime_missing;
  HRESULT environment_result;
  HRESULT controller_result;
  int controller_failures; /* how many controller creations fail with controller_result */
  HRESULT script_result;
  HRESULT navigate_result;
  int print_dialog_accepts;
  int print_dialog_of_the_system; /* the real dialog, its Print button pressed by the test */
  wchar_t printer[128];
  int copies;
  int collate;
  int wake_ups_to_refuse;
  char save_dialog_file[128]; /* the file beside the DLL a save dialog answers; "" for none */
} Scenario;
extern Scenario scenario;
void read_scenario(void);
/* Posts a task to the window thread's step window, run after the current callback returns. */
typedef void (*Task)(void* argument);
void later(Task task, void* argument);
/* The start page has been asked for: the scenario's steps begin. */
void start_steps(void);
void create_step_window(void);

/* ---- the runtime's objects (environment.c, web_view.c) ---- */
void complete_environment(void* handler);
extern HWND parent_window;
extern int posted_answers;
/* The web view's events, raised by the steps (events.c). */
void raise_resource_request(const char* uri);
void raise_web_message(const char* source, const char* text);
void raise_navigation(const char* uri, int by_user);
void raise_new_window(const char* uri, int by_user);
void raise_process_failed(int kind);
/* What the page would get at a window point: the web view or the window's own hit test. */
void record_point(int x, int y);
void record_window(void);

/* The view's registered handlers, the filter and the state the events need. */
typedef struct ViewState {
  ICoreWebView2WebResourceRequestedEventHandler* resource;
  ICoreWebView2WebMessageReceivedEventHandler* message;
  ICoreWebView2NavigationStartingEventHandler* navigation;
  ICoreWebView2NewWindowRequestedEventHandler* new_window;
  ICoreWebView2ProcessFailedEventHandler* process_failed;
  ICoreWebView2* view; /* raw: the host's references keep it */
  ICoreWebView2Environment* environment;
  char filter[256];
  RECT bounds;
  int visible;
  int closed;
} ViewState;
extern ViewState state;
ICoreWebView2Controller* new_controller(void);
ICoreWebView2PrintSettings* new_print_settings(void);
void release_handlers(void);

/* ---- the host's calls into the system, seen through its import table (hooks.c) ---- */
void install_hooks(void);
/* Points the executable's import of dll!name at replacement; answers the system's function. */
void* hook(const char* dll, const char* name, void* replacement);
/* The save dialog answered as the scenario says, and the file it chose (file_dialog.c). */
void install_file_dialog_hook(void);
void record_file(const char* name);
/* text with "{chosen}" replaced by the last chosen file's path, escaped for a JSON string. */
void with_chosen_file(const char* text, char* out, size_t size);

#endif
