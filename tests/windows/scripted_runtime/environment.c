/* The loader's entry point, the environment, the controller and the view's settings. */
#include <stdio.h>

#include "runtime.h"

/* Set by each controller request and read again in close_controller, which records whether that
   window still exists at Close. */
HWND parent_window;
ViewState state;
/* Numbers the calls of the entry point in the record, including those that go on to fail. */
static int environments_created;

/* ---- the loader's entry point ---- */

__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  /* "none" stays in the record when the caller passes no options or a getter fails. */
  char arguments[512] = "none", version[64] = "none";
  LPWSTR text = NULL;
  if (options != NULL &&
      SUCCEEDED(ICoreWebView2EnvironmentOptions_get_AdditionalBrowserArguments(options, &text))) {
    /* The getter hands over a string from the COM task allocator, so it is copied into the local
       buffer and then freed here. */
    utf8_of(text, arguments, sizeof arguments);
    CoTaskMemFree(text);
  }
  if (options != NULL &&
      SUCCEEDED(
          ICoreWebView2EnvironmentOptions_get_TargetCompatibleBrowserVersion(options, &text))) {
    utf8_of(text, version, sizeof version);
    CoTaskMemFree(text);
  }
  /* Recorded before the checks below, so a call that answers with an error still leaves its line
     and uses up a number. */
  record("environment %d: browser folder %s, profile %s, arguments \"%s\", version %s",
         ++environments_created, browser_folder ? "given" : "installed",
         user_data_folder && user_data_folder[0] ? "given" : "default", arguments, version);
  /* This failure is the return value itself: the handler is never invoked and no reference to it
     is taken. A scenario's environment_result, by contrast, reaches the host through the handler. */
  if (scenario.runtime_missing) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  if (handler == NULL) return E_POINTER;
  create_step_window();
  /* The pending completion owns this reference and complete_environment releases it after Invoke.
     Without it the handler could be gone once the caller drops its own reference. */
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_AddRef(handler);
  later(complete_environment, handler);
  return S_OK;
}

/* ---- the environment ---- */

typedef struct Environment {
  Fake base;
} Environment;

static HRESULT STDMETHODCALLTYPE
create_controller(ICoreWebView2Environment6* self, HWND parent,
                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
static HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment6* self, IStream* content,
                                                 int status, LPCWSTR reason, LPCWSTR headers,
                                                 ICoreWebView2WebResourceResponse** response);
HRESULT STDMETHODCALLTYPE create_print_settings(ICoreWebView2Environment6* self,
                                                ICoreWebView2PrintSettings** settings);

/* Starts zeroed; an empty QueryInterface slot means the table has not been filled yet. The other
   tables below use the same test. */
static ICoreWebView2Environment6Vtbl environment_vtable;
static const IID* const environment_ids[] = {&IID_ICoreWebView2Environment,
                                             &IID_ICoreWebView2Environment6, NULL};

/* Clears the shared pointer only if it still names this object, so the late release of an older
   environment does not wipe out a newer one. */
static void environment_destroyed(Fake* self) {
  if ((void*)state.environment == (void*)self) state.environment = NULL;
  record("environment released");
}

/* Ends an environment request: the handler gets either a new environment or NULL with the
   scenario's failure code. Takes over the handler reference that the entry point added. */
void complete_environment(void* argument) {
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler = argument;
  if (environment_vtable.QueryInterface == NULL) {
    /* fill_vtable is given the whole table, so it comes first and the methods implemented here are
       set over it. */
    fill_vtable(&environment_vtable, sizeof environment_vtable);
    environment_vtable.CreateCoreWebView2Controller = create_controller;
    environment_vtable.CreateWebResourceResponse = create_response;
    environment_vtable.CreatePrintSettings = create_print_settings;
  }
  Environment* environment = NULL;
  HRESULT result = scenario.environment_result;
  if (SUCCEEDED(result)) {
    environment = fake_new(sizeof *environment, &environment_vtable, "environment", environment_ids,
                           environment_destroyed);
    /* A borrowed pointer: no reference is added for it, and environment_destroyed resets it. */
    state.environment = (ICoreWebView2Environment*)environment;
  }
  enter_callback();
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Invoke(
      handler, result, (ICoreWebView2Environment*)environment);
  leave_callback();
  /* Gives up the reference held here since fake_new. A host that wants to keep the environment
     must have added its own during Invoke. */
  if (environment != NULL) fake_release(environment);
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Release(handler);
}

/* Ends a controller request. controller_failures counts down one per request: with 2, the first
   two handlers get controller_result and a NULL controller, and the third gets a real one, so a
   host's retries can be followed. */
static void complete_controller(void* argument) {
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler = argument;
  ICoreWebView2Controller* controller = NULL;
  HRESULT result = S_OK;
  if (scenario.controller_failures > 0) {
    --scenario.controller_failures;
    result = scenario.controller_result;
    record("controller fails 0x%08lX", (unsigned long)result);
  } else {
    controller = new_controller();
  }
  enter_callback();
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Invoke(handler, result, controller);
  leave_callback();
  /* As with the environment, the controller lives on only through references taken by others, such
     as the handler during Invoke. */
  if (controller != NULL) ICoreWebView2Controller_Release(controller);
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Release(handler);
}

static HRESULT STDMETHODCALLTYPE
create_controller(ICoreWebView2Environment6* self, HWND parent,
                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  (void)self;
  record("controller asked for, parent %s", IsWindow(parent) ? "a window" : "no window");
  parent_window = parent;
  /* Held for complete_controller, which releases it on success and on failure alike. */
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_AddRef(handler);
  later(complete_controller, handler);
  return S_OK;
}

/* ---- the response the host makes for a resource request ---- */

typedef struct Response {
  /* Must stay the first member: response_destroyed casts the Fake pointer straight back to a
     Response. Controller relies on the same layout. */
  Fake base;
  /* A counted reference, or NULL for a response without a body; response_destroyed releases it. */
  IStream* content;
  int status;
  char headers[256];
} Response;

static ICoreWebView2WebResourceResponseVtbl response_vtable;
static const IID* const response_ids[] = {&IID_ICoreWebView2WebResourceResponse, NULL};

static void response_destroyed(Fake* self) {
  Response* response = (Response*)self;
  if (response->content != NULL) IStream_Release(response->content);
}

/* The status, headers and the bytes read back through the stream. */
void record_response(const char* uri, ICoreWebView2WebResourceResponse* made) {
  /* The cast holds only for objects made by create_response. */
  Response* response = (Response*)made;
  /* The initializer zeroes the whole array and the loop below fills at most 23 bytes, so the text
     is always terminated. */
  char start[24] = "";
  unsigned long total = 0;
  if (response->content != NULL) {
    BYTE buffer[4096];
    ULONG read = 0;
    /* Reads from the stream's current position and leaves it at the end, so a second pass without
       a seek would count 0 bytes. A NULL content is reported as 0 bytes with an empty start. */
    while (SUCCEEDED(IStream_Read(response->content, buffer, sizeof buffer, &read)) && read > 0) {
      /* total carries the offset across reads: if the first read gives 10 bytes they fill 0 to 9,
         and the next one fills 10 to 22. Later bytes only count towards the total. Bytes outside
         32 to 126 become dots, which keeps the record on one line. */
      for (ULONG i = 0; total + i < sizeof start - 1 && i < read; ++i) {
        start[total + i] = (buffer[i] >= 32 && buffer[i] < 127) ? (char)buffer[i] : '.';
      }
      total += read;
    }
  }
  record("response %s: %d, %s, %lu bytes, \"%s\"", uri, response->status, response->headers, total,
         start);
}

static HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment6* self, IStream* content,
                                                 int status, LPCWSTR reason, LPCWSTR headers,
                                                 ICoreWebView2WebResourceResponse** made) {
  (void)self;
  (void)reason;
  if (response_vtable.QueryInterface == NULL) fill_vtable(&response_vtable, sizeof response_vtable);
  Response* response =
      fake_new(sizeof *response, &response_vtable, "response", response_ids, response_destroyed);
  response->content = content;
  /* The response shares the caller's stream instead of copying it, so the caller may release its
     own reference after this returns. */
  if (content != NULL) IStream_AddRef(content);
  response->status = status;
  utf8_of(headers, response->headers, sizeof response->headers);
  *made = (ICoreWebView2WebResourceResponse*)response;
  return S_OK;
}

/* ---- the view's settings ---- */

static ICoreWebView2Settings5Vtbl settings_vtable;
/* Each later settings interface extends the earlier ones, so the one Settings5 table can serve all
   the ids listed. NULL ends the list. */
static const IID* const settings_ids[] = {&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings3,
                                          &IID_ICoreWebView2Settings5, NULL};

/* Makes a setter that records the name and value and stores nothing: SETTING(IsScriptEnabled)
   defines put_IsScriptEnabled, which writes "setting IsScriptEnabled off" for FALSE. A new setting
   also needs its slot assigned in new_settings. */
#define SETTING(NAME)                                                                  \
  static HRESULT STDMETHODCALLTYPE put_##NAME(ICoreWebView2Settings5* self, BOOL on) { \
    (void)self;                                                                        \
    record("setting " #NAME " %s", on ? "on" : "off");                                 \
    return S_OK;                                                                       \
  }
SETTING(IsZoomControlEnabled)
SETTING(AreDevToolsEnabled)
SETTING(AreDefaultContextMenusEnabled)
SETTING(IsStatusBarEnabled)
SETTING(IsWebMessageEnabled)
SETTING(AreBrowserAcceleratorKeysEnabled)
SETTING(IsPinchZoomEnabled)
SETTING(IsScriptEnabled)
SETTING(AreDefaultScriptDialogsEnabled)
SETTING(AreHostObjectsAllowed)
SETTING(IsBuiltInErrorPageEnabled)

ICoreWebView2Settings* new_settings(void) {
  if (settings_vtable.QueryInterface == NULL) {
    fill_vtable(&settings_vtable, sizeof settings_vtable);
    settings_vtable.put_IsZoomControlEnabled = put_IsZoomControlEnabled;
    settings_vtable.put_AreDevToolsEnabled = put_AreDevToolsEnabled;
    settings_vtable.put_AreDefaultContextMenusEnabled = put_AreDefaultContextMenusEnabled;
    settings_vtable.put_IsStatusBarEnabled = put_IsStatusBarEnabled;
    settings_vtable.put_IsWebMessageEnabled = put_IsWebMessageEnabled;
    settings_vtable.put_AreBrowserAcceleratorKeysEnabled = put_AreBrowserAcceleratorKeysEnabled;
    settings_vtable.put_IsPinchZoomEnabled = put_IsPinchZoomEnabled;
    settings_vtable.put_IsScriptEnabled = put_IsScriptEnabled;
    settings_vtable.put_AreDefaultScriptDialogsEnabled = put_AreDefaultScriptDialogsEnabled;
    settings_vtable.put_AreHostObjectsAllowed = put_AreHostObjectsAllowed;
    settings_vtable.put_IsBuiltInErrorPageEnabled = put_IsBuiltInErrorPageEnabled;
  }
  /* The setters keep no values, so a bare Fake is enough and there is nothing to clean up on
     destruction. */
  return fake_new(sizeof(Fake), &settings_vtable, "settings", settings_ids, NULL);
}

/* ---- the controller ---- */

typedef struct Controller {
  Fake base;
  ICoreWebView2* view; /* one reference of its own */
} Controller;

ICoreWebView2* new_view(void);
static ICoreWebView2ControllerVtbl controller_vtable;
static const IID* const controller_ids[] = {&IID_ICoreWebView2Controller, NULL};

static HRESULT STDMETHODCALLTYPE put_IsVisible(ICoreWebView2Controller* self, BOOL visible) {
  (void)self;
  /* Any nonzero BOOL becomes 1. Visibility and bounds live in the shared state, not in the
     controller object. */
  state.visible = visible != FALSE;
  record("visible %s", visible ? "yes" : "no");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_IsVisible(ICoreWebView2Controller* self, BOOL* visible) {
  (void)self;
  *visible = state.visible;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_Bounds(ICoreWebView2Controller* self, RECT bounds) {
  (void)self;
  state.bounds = bounds;
  record("bounds %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_Bounds(ICoreWebView2Controller* self, RECT* bounds) {
  (void)self;
  *bounds = state.bounds;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE move_focus(ICoreWebView2Controller* self,
                                            COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  (void)self;
  record("focus %s", reason == COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC ? "programmatic"
                                                                           : "next or previous");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE position_changed(ICoreWebView2Controller* self) {
  (void)self;
  /* Succeeds without a line in the record, so notices of window moves do not show up there. */
  return S_OK;
}

/* Records whether the host closed the controller before or after destroying the parent window,
   then marks the state closed and lets the handlers go. The view itself stays until
   controller_destroyed drops its reference. */
static HRESULT STDMETHODCALLTYPE close_controller(ICoreWebView2Controller* self) {
  (void)self;
  record("Close, parent %s", IsWindow(parent_window) ? "still there" : "already destroyed");
  state.closed = 1;
  release_handlers();
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_view(ICoreWebView2Controller* self, ICoreWebView2** view) {
  Controller* controller = (Controller*)self;
  if (view == NULL) return E_POINTER;
  *view = controller->view;
  /* The caller receives a reference of its own and must release it, apart from the one the
     controller keeps. */
  if (*view != NULL) ICoreWebView2_AddRef(*view);
  return *view != NULL ? S_OK : E_FAIL;
}

/* Records the subscription only: the handler is neither kept nor referenced, and every caller gets
   the token 1. */
static HRESULT STDMETHODCALLTYPE
add_zoom_changed(ICoreWebView2Controller* self, ICoreWebView2ZoomFactorChangedEventHandler* handler,
                 EventRegistrationToken* token) {
  (void)self;
  (void)handler;
  token->value = 1;
  record("zoom watched");
  return S_OK;
}

static void controller_destroyed(Fake* self) {
  Controller* controller = (Controller*)self;
  /* Released before the line below is recorded, so whatever the view's release records comes ahead
     of "controller released". */
  if (controller->view != NULL) ICoreWebView2_Release(controller->view);
  record("controller released");
}

/* Answers a controller whose first reference belongs to the caller; complete_controller releases
   it after Invoke. */
ICoreWebView2Controller* new_controller(void) {
  if (controller_vtable.QueryInterface == NULL) {
    fill_vtable(&controller_vtable, sizeof controller_vtable);
    controller_vtable.put_IsVisible = put_IsVisible;
    controller_vtable.get_IsVisible = get_IsVisible;
    controller_vtable.put_Bounds = put_Bounds;
    controller_vtable.get_Bounds = get_Bounds;
    controller_vtable.MoveFocus = move_focus;
    controller_vtable.NotifyParentWindowPositionChanged = position_changed;
    controller_vtable.Close = close_controller;
    controller_vtable.get_CoreWebView2 = get_view;
    controller_vtable.add_ZoomFactorChanged = add_zoom_changed;
  }
  Controller* controller = fake_new(sizeof *controller, &controller_vtable, "controller",
                                    controller_ids, controller_destroyed);
  /* Keeps the reference that new_view returns; controller_destroyed gives it back. A NULL view is
     tolerated, and get_view then answers E_FAIL. */
  controller->view = new_view();
  /* A new controller counts as visible until the host calls put_IsVisible. */
  state.visible = 1;
  return (ICoreWebView2Controller*)controller;
}
