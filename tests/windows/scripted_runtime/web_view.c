/* The view: its event registrations, the scripts added before the first navigation, navigation,
 * the answers posted to the page, the print and the print to a PDF file. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "runtime.h"

/* Acts as the web view: logs the host's calls, keeps its event handlers in the shared state and
   answers asynchronous calls through later. Such a call takes a reference on the completion
   handler and queues a task, which invokes the handler between enter_callback and leave_callback
   and then releases it. Navigate queues the start page's events, after which the scenario's steps
   begin. The count of posted answers is what those steps wait on. */
int posted_answers;
ICoreWebView2Settings* new_settings(void);
static ICoreWebView2_16Vtbl view_vtable;
static const IID* const view_ids[] = {&IID_ICoreWebView2, &IID_ICoreWebView2_7,
                                      &IID_ICoreWebView2_16, NULL};

/* Each field owns one reference to its handler: the old one is released and the new one gets its
   own. A NULL handler just empties the field, and the cast at such a call gives the macro a typed
   pointer. */
#define KEEP(FIELD, HANDLER)                                           \
  do {                                                                 \
    if (state.FIELD != NULL) IUnknown_Release((IUnknown*)state.FIELD); \
    state.FIELD = HANDLER;                                             \
    if (HANDLER != NULL) IUnknown_AddRef((IUnknown*)HANDLER);          \
  } while (0)

/* Fields that are already empty are skipped, so a second call does no harm. */
void release_handlers(void) {
  KEEP(resource, (ICoreWebView2WebResourceRequestedEventHandler*)NULL);
  KEEP(message, (ICoreWebView2WebMessageReceivedEventHandler*)NULL);
  KEEP(navigation, (ICoreWebView2NavigationStartingEventHandler*)NULL);
  KEEP(new_window, (ICoreWebView2NewWindowRequestedEventHandler*)NULL);
  KEEP(process_failed, (ICoreWebView2ProcessFailedEventHandler*)NULL);
}

static HRESULT STDMETHODCALLTYPE get_settings(ICoreWebView2_16* self,
                                              ICoreWebView2Settings** settings) {
  (void)self;
  *settings = new_settings();
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE add_filter(ICoreWebView2_16* self, LPCWSTR uri,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  (void)self;
  /* Kept in the shared state, not only logged; a later filter replaces this one. */
  utf8_of(uri, state.filter, sizeof state.filter);
  record("filter %s for %s", state.filter,
         context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL ? "every kind of request" : "some kinds");
  return S_OK;
}

/* One handler is held per event, so a second registration replaces the first, and every token is
   1. FIELD also gives the logged word: add_message logs "watching message". */
#define ADD_HANDLER(NAME, FIELD, TYPE)                                         \
  static HRESULT STDMETHODCALLTYPE NAME(ICoreWebView2_16* self, TYPE* handler, \
                                        EventRegistrationToken* token) {       \
    (void)self;                                                                \
    KEEP(FIELD, handler);                                                      \
    token->value = 1;                                                          \
    record("watching " #FIELD);                                                \
    return S_OK;                                                               \
  }
ADD_HANDLER(add_resource, resource, ICoreWebView2WebResourceRequestedEventHandler)
ADD_HANDLER(add_message, message, ICoreWebView2WebMessageReceivedEventHandler)
ADD_HANDLER(add_navigation, navigation, ICoreWebView2NavigationStartingEventHandler)
ADD_HANDLER(add_new_window, new_window, ICoreWebView2NewWindowRequestedEventHandler)
ADD_HANDLER(add_process_failed, process_failed, ICoreWebView2ProcessFailedEventHandler)

static int scripts_added;
/* Set once Navigate is accepted; add_script reads it to log whether a script came in time for the
   first page. */
static int navigated;

/* Runs from the step window after add_script has returned, so the host sees its handler called
   later and on the window's thread. */
static void complete_script(void* argument) {
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler = argument;
  const HRESULT result = scenario.script_result;
  if (FAILED(result)) record("script fails 0x%08lX", (unsigned long)result);
  enter_callback();
  /* A script id goes with success only; a failing result comes with NULL. */
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Invoke(
      handler, result, SUCCEEDED(result) ? L"script-1" : NULL);
  leave_callback();
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Release(handler);
}

static HRESULT STDMETHODCALLTYPE
add_script(ICoreWebView2_16* self, LPCWSTR script,
           ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  (void)self;
  record("script added %s the first navigation, %u characters", navigated ? "after" : "before",
         (unsigned)wcslen(script));
  ++scripts_added;
  /* The handler is optional here. When there is one, the extra reference keeps it alive until
     complete_script releases it, even if the host lets go of its own at once. */
  if (handler != NULL) {
    ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_AddRef(handler);
    later(complete_script, handler);
  }
  return S_OK;
}

/* Keeps the order of a real load: the navigation event, then the request for the page, and only
   then the steps, which may count on both having been raised. It owns the address and frees it. */
static void load_start_page(void* argument) {
  char* uri = argument;
  raise_navigation(uri, 0);
  raise_resource_request(uri);
  free(uri);
  start_steps();
}

static HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2_16* self, LPCWSTR uri) {
  (void)self;
  char address[1024];
  utf8_of(uri, address, sizeof address);
  record("navigate %s", address);
  /* A scripted failure is answered directly: navigated stays 0 and no load is queued, so this call
     does not start the steps. */
  if (FAILED(scenario.navigate_result)) {
    record("navigate fails 0x%08lX", (unsigned long)scenario.navigate_result);
    return scenario.navigate_result;
  }
  navigated = 1;
  /* The task runs after this function has returned, when address no longer exists, so it gets a
     copy on the heap. */
  later(load_start_page, _strdup(address));
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE reload(ICoreWebView2_16* self) {
  (void)self;
  record("reload");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE post_string(ICoreWebView2_16* self, LPCWSTR text) {
  (void)self;
  static char answer[8192];
  utf8_of(text, answer, sizeof answer);
  /* Counted before the line is written, so the first answer is logged as 1; the same number is
     what "wait-answers 1" waits for. */
  ++posted_answers;
  /* Marks an answer posted from a thread other than the window's. record cuts a line at 4094
     characters, so a longer answer shows only its beginning. */
  record("answer %d%s: %s", posted_answers,
         GetCurrentThreadId() == window_thread() ? "" : " from another thread", answer);
  return S_OK;
}

/* Reports success every time, as print has no scripted failure. */
static void complete_print(void* argument) {
  ICoreWebView2PrintCompletedHandler* handler = argument;
  enter_callback();
  ICoreWebView2PrintCompletedHandler_Invoke(handler, S_OK, COREWEBVIEW2_PRINT_STATUS_SUCCEEDED);
  leave_callback();
  ICoreWebView2PrintCompletedHandler_Release(handler);
}

static HRESULT STDMETHODCALLTYPE print(ICoreWebView2_16* self, ICoreWebView2PrintSettings* settings,
                                       ICoreWebView2PrintCompletedHandler* handler) {
  (void)self;
  record("print %s settings", settings != NULL ? "with" : "without");
  /* Taken for the queued task and given back in complete_print. Unlike in add_script the handler
     is used unchecked, so it must not be NULL. */
  ICoreWebView2PrintCompletedHandler_AddRef(handler);
  later(complete_print, handler);
  return S_OK;
}

static void complete_pdf(void* argument) {
  ICoreWebView2PrintToPdfCompletedHandler* handler = argument;
  enter_callback();
  ICoreWebView2PrintToPdfCompletedHandler_Invoke(handler, S_OK, TRUE);
  leave_callback();
  ICoreWebView2PrintToPdfCompletedHandler_Release(handler);
}

/* Writes a small stand-in PDF where the host asked: a temporary file beside the chosen one
 * (".NAME.partial-DIGITS"), recorded as NAME. */
static HRESULT STDMETHODCALLTYPE print_to_pdf(ICoreWebView2_16* self, LPCWSTR path,
                                              ICoreWebView2PrintSettings* settings,
                                              ICoreWebView2PrintToPdfCompletedHandler* handler) {
  (void)self;
  const wchar_t* last = wcsrchr(path, L'\\');
  char name[512];
  /* Only the last part of the path is logged, which leaves the folder out of the log. */
  utf8_of(last != NULL ? last + 1 : path, name, sizeof name);
  char* partial = strstr(name, ".partial-");
  /* Drops the digits, which would make the line vary: ".report.pdf.partial-1234" becomes
     ".report.pdf", and skipping the leading dot logs "report.pdf". */
  if (partial != NULL) *partial = 0;
  record("print to pdf %s %s settings", name[0] == '.' ? name + 1 : name,
         settings != NULL ? "with" : "without");
  FILE* file = _wfopen(path, L"wb");
  /* Returns before the handler gets a reference or a task is queued, so on this failure the
     handler is not called. */
  if (file == NULL) return E_ACCESSDENIED;
  /* fputs takes no format, so both percent signs of the end marker reach the file; binary mode
     keeps the line ends as written. */
  fputs("%PDF-1.4\n% scripted runtime\n%%EOF\n", file);
  fclose(file);
  ICoreWebView2PrintToPdfCompletedHandler_AddRef(handler);
  later(complete_pdf, handler);
  return S_OK;
}

/* The stored pointer is cleared only if it still names this object, since new_view may have put a
   newer view there. The handlers' references are given back here at the latest. */
static void view_destroyed(Fake* self) {
  if ((void*)state.view == (void*)self) state.view = NULL;
  release_handlers();
  record("view released");
}

ICoreWebView2* new_view(void) {
  /* The table is shared by all views and filled once. fill_vtable goes first because it writes
     every slot; methods not assigned after it answer E_NOTIMPL. */
  if (view_vtable.QueryInterface == NULL) {
    fill_vtable(&view_vtable, sizeof view_vtable);
    view_vtable.get_Settings = get_settings;
    view_vtable.AddWebResourceRequestedFilter = add_filter;
    view_vtable.add_WebResourceRequested = add_resource;
    view_vtable.add_WebMessageReceived = add_message;
    view_vtable.add_NavigationStarting = add_navigation;
    view_vtable.add_NewWindowRequested = add_new_window;
    view_vtable.add_ProcessFailed = add_process_failed;
    view_vtable.AddScriptToExecuteOnDocumentCreated = add_script;
    view_vtable.Navigate = navigate;
    view_vtable.Reload = reload;
    view_vtable.PostWebMessageAsString = post_string;
    view_vtable.Print = print;
    view_vtable.PrintToPdf = print_to_pdf;
  }
  ICoreWebView2* view = fake_new(sizeof(Fake), &view_vtable, "view", view_ids, view_destroyed);
  /* Stored without a reference: the only one belongs to the caller, and view_destroyed clears the
     pointer when the last is released. */
  state.view = view;
  return view;
}
