/* The web view's events, raised by the scenario's steps on the window thread, each with its
 * arguments object; and what the window looks like to someone pointing at it. */
#include <stdio.h>
#include <string.h>

#include "runtime.h"

/* Simulates the web view's events: it builds an arguments object, calls the handler the host
   registered in `state`, and records what came of it. A static vtable is filled on first use, one
   Args is allocated for the event, and enter_callback and leave_callback surround the handler's
   Invoke. What the host answers is stored in the Args by the put methods, so it is read after
   Invoke and before the reference is dropped. The last two functions look at the real parent
   window instead, its hit tests and its size. */
void record_response(const char* uri, ICoreWebView2WebResourceResponse* made);

/* One arguments object for every event; each event's vtable reads what it needs. */
typedef struct Args {
  /* Must stay first: the same pointer serves as a Fake, as a COM interface and as Args, by plain
     casts. */
  Fake base;
  /* The address of a request or link, or the source of a web message; empty when new_args gets no
     uri. */
  wchar_t uri[1024];
  wchar_t text[8192];
  BOOL by_user;
  /* Zero from the allocation, so a host that never calls the put method counts as not having
     cancelled or handled the event. */
  BOOL flag; /* cancelled or handled */
  int kind;
  /* Owns a reference, taken in resource_respond and given back in args_destroyed. */
  ICoreWebView2WebResourceResponse* response;
} Args;

/* Called by fake_release when the last reference goes, just before the memory is freed. Only
   resource_respond sets a response, so for other kinds of event the field is still NULL here. */
static void args_destroyed(Fake* self) {
  Args* args = (Args*)self;
  if (args->response != NULL) ICoreWebView2WebResourceResponse_Release(args->response);
}

/* Returns an object with one reference, which belongs to the caller. */
static Args* new_args(const void* vtable, const char* kind, const IID* id, const char* uri) {
  /* This array may live on the stack because fake_new copies the pointers out of it. The IID
     itself and the kind string are kept by pointer, so they must outlive the object. */
  const IID* ids[] = {id, NULL};
  Args* args = fake_new(sizeof(Args), vtable, kind, ids, args_destroyed);
  /* The length -1 converts the terminating zero too; 1024 counts wide characters, not bytes. */
  if (uri != NULL) MultiByteToWideChar(CP_UTF8, 0, uri, -1, args->uri, 1024);
  return args;
}

/* ---- resource requests ---- */

static ICoreWebView2WebResourceRequestVtbl request_vtable;
/* Like the other vtables here it starts out zeroed, and a NULL QueryInterface marks it as not
   filled yet. */
static ICoreWebView2WebResourceRequestedEventArgsVtbl resource_vtable;

/* WebView2 getters pass the string to the caller, who frees it with CoTaskMemFree, so a pointer
   into Args would not do here. */
static HRESULT STDMETHODCALLTYPE request_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
  *uri = co_text(((Args*)self)->uri);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE request_method(ICoreWebView2WebResourceRequest* self,
                                                LPWSTR* method) {
  (void)self;
  *method = co_text(L"GET");
  return S_OK;
}

/* Makes a new request object at each call and passes its one reference to the caller. The address
   is copied, so the request may outlive the event's arguments. */
static HRESULT STDMETHODCALLTYPE resource_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                  ICoreWebView2WebResourceRequest** request) {
  Args* args = (Args*)self;
  if (request_vtable.QueryInterface == NULL) {
    fill_vtable(&request_vtable, sizeof request_vtable);
    request_vtable.get_Uri = request_uri;
    request_vtable.get_Method = request_method;
  }
  /* No uri is passed because the address is already wide; it is copied below between two arrays of
     the same size. */
  Args* made = new_args(&request_vtable, "request", &IID_ICoreWebView2WebResourceRequest, NULL);
  wcscpy(made->uri, args->uri);
  *request = (ICoreWebView2WebResourceRequest*)made;
  return S_OK;
}

/* The last response put wins: an earlier one is released, and NULL clears the answer. The
   reference taken here keeps the response alive until raise_resource_request has recorded it, even
   if the host lets go of its own. */
static HRESULT STDMETHODCALLTYPE resource_respond(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                  ICoreWebView2WebResourceResponse* response) {
  Args* args = (Args*)self;
  if (args->response != NULL) ICoreWebView2WebResourceResponse_Release(args->response);
  args->response = response;
  if (response != NULL) ICoreWebView2WebResourceResponse_AddRef(response);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE resource_context(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  (void)self;
  *context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
  return S_OK;
}

/* Compares up to the first '*' and ignores whatever follows it in the filter. With the filter
   "app:*" the prefix is 4, so "app:x" matches; with "app:x" and no star it is 5, and "app:xy"
   fails because uri[5] is not the end. An empty filter matches nothing. */
static int filtered(const char* uri) {
  const char* star = strchr(state.filter, '*');
  const size_t prefix = star ? (size_t)(star - state.filter) : strlen(state.filter);
  /* The order of the tests matters: uri[prefix] is read only when the first prefix characters
     matched, so the index cannot pass the end of uri. */
  return state.filter[0] != 0 && strncmp(uri, state.filter, prefix) == 0 &&
         (star != NULL || uri[prefix] == 0);
}

/* A closed view, a missing handler and an address outside the filter share one record line.
   Otherwise the host has to put its response before Invoke returns: it is looked at right
   afterwards, and GetDeferral answers E_NOTIMPL. */
void raise_resource_request(const char* uri) {
  if (state.closed || state.resource == NULL || !filtered(uri)) {
    record("request %s: not the host's", uri);
    return;
  }
  if (resource_vtable.QueryInterface == NULL) {
    /* Comes before the assignments because it writes every slot; methods not assigned afterwards
       answer E_NOTIMPL. */
    fill_vtable(&resource_vtable, sizeof resource_vtable);
    resource_vtable.get_Request = resource_request;
    resource_vtable.put_Response = resource_respond;
    resource_vtable.get_ResourceContext = resource_context;
  }
  Args* args = new_args(&resource_vtable, "resource request arguments",
                        &IID_ICoreWebView2WebResourceRequestedEventArgs, uri);
  /* Only the Invoke stands between the two calls, so that what the host does inside a handler can
     be told from what it does later, as where() in hooks.c does. */
  enter_callback();
  ICoreWebView2WebResourceRequestedEventHandler_Invoke(
      state.resource, state.view, (ICoreWebView2WebResourceRequestedEventArgs*)args);
  leave_callback();
  if (args->response != NULL) {
    record_response(uri, args->response);
  } else {
    record("response %s: none", uri);
  }
  /* Comes last because it may free args and the response with it. If the host kept a reference,
     the object stays in the live list and record_live_objects names it. */
  fake_release(args);
}

/* ---- web messages ---- */

static ICoreWebView2WebMessageReceivedEventArgsVtbl message_vtable;

static HRESULT STDMETHODCALLTYPE message_source(ICoreWebView2WebMessageReceivedEventArgs* self,
                                                LPWSTR* source) {
  *source = co_text(((Args*)self)->uri);
  return S_OK;
}

/* Succeeds for every message, since a simulated one is always a string; the JSON getter is left
   unimplemented. */
static HRESULT STDMETHODCALLTYPE message_text(ICoreWebView2WebMessageReceivedEventArgs* self,
                                              LPWSTR* text) {
  *text = co_text(((Args*)self)->text);
  return S_OK;
}

/* The message is recorded before the handler is looked for, so the line appears even when the view
   is closed or nobody listens. */
void raise_web_message(const char* source, const char* text) {
  record("message from %s: %s", source, text);
  if (state.closed || state.message == NULL) return;
  if (message_vtable.QueryInterface == NULL) {
    fill_vtable(&message_vtable, sizeof message_vtable);
    message_vtable.get_Source = message_source;
    message_vtable.TryGetWebMessageAsString = message_text;
  }
  Args* args = new_args(&message_vtable, "message arguments",
                        &IID_ICoreWebView2WebMessageReceivedEventArgs, source);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, args->text, 8192);
  enter_callback();
  ICoreWebView2WebMessageReceivedEventHandler_Invoke(
      state.message, state.view, (ICoreWebView2WebMessageReceivedEventArgs*)args);
  leave_callback();
  fake_release(args);
}

/* ---- navigation and new windows ---- */

static ICoreWebView2NavigationStartingEventArgsVtbl navigation_vtable;
static ICoreWebView2NewWindowRequestedEventArgsVtbl new_window_vtable;

/* Defines the four methods the two link events share, once for each interface because the type of
   self differs. The flag pair becomes put_Cancel and get_Cancel for navigations, put_Handled and
   get_Handled for new windows. */
#define ARGS_GETTERS(PREFIX, TYPE)                                               \
  static HRESULT STDMETHODCALLTYPE PREFIX##_uri(TYPE* self, LPWSTR* uri) {       \
    *uri = co_text(((Args*)self)->uri);                                          \
    return S_OK;                                                                 \
  }                                                                              \
  static HRESULT STDMETHODCALLTYPE PREFIX##_by_user(TYPE* self, BOOL* by_user) { \
    *by_user = ((Args*)self)->by_user;                                           \
    return S_OK;                                                                 \
  }                                                                              \
  static HRESULT STDMETHODCALLTYPE PREFIX##_put_flag(TYPE* self, BOOL flag) {    \
    ((Args*)self)->flag = flag;                                                  \
    return S_OK;                                                                 \
  }                                                                              \
  static HRESULT STDMETHODCALLTYPE PREFIX##_get_flag(TYPE* self, BOOL* flag) {   \
    *flag = ((Args*)self)->flag;                                                 \
    return S_OK;                                                                 \
  }
ARGS_GETTERS(navigation, ICoreWebView2NavigationStartingEventArgs)
ARGS_GETTERS(new_window, ICoreWebView2NewWindowRequestedEventArgs)

/* The navigation and new-window handlers have the same Invoke: the sender and the arguments. */
typedef struct LinkHandler LinkHandler;
typedef struct LinkHandlerVtbl {
  /* The IUnknown methods, which put Invoke at index 3 as in the real handler interfaces. */
  void* unknown[3];
  HRESULT(STDMETHODCALLTYPE* Invoke)(LinkHandler* self, ICoreWebView2* sender, void* args);
} LinkHandlerVtbl;
struct LinkHandler {
  const LinkHandlerVtbl* lpVtbl;
};

/* Raises a link's event; records what the host made of it: `done` when it set the flag. */
static void raise_link(void* handler, const void* vtable, const char* kind, const IID* id,
                       const char* uri, int by_user, const char* done, const char* not_done) {
  /* Without a handler nothing is recorded at all, unlike for web messages and process failures. */
  if (state.closed || handler == NULL) return;
  Args* args = new_args(vtable, kind, id, uri);
  args->by_user = by_user;
  /* Both handler interfaces begin with a vtable pointer, which is all LinkHandler relies on. */
  LinkHandler* link = handler;
  enter_callback();
  link->lpVtbl->Invoke(link, state.view, args);
  leave_callback();
  /* Reads the flag before the release, which may free args. A page's navigation to "app:x" that
     the host cancels reads "navigation app:x (page): cancelled". */
  record("%s %s (%s): %s", kind, uri, by_user ? "user" : "page", args->flag ? done : not_done);
  fake_release(args);
}

void raise_navigation(const char* uri, int by_user) {
  if (navigation_vtable.QueryInterface == NULL) {
    fill_vtable(&navigation_vtable, sizeof navigation_vtable);
    navigation_vtable.get_Uri = navigation_uri;
    navigation_vtable.get_IsUserInitiated = navigation_by_user;
    navigation_vtable.put_Cancel = navigation_put_flag;
    navigation_vtable.get_Cancel = navigation_get_flag;
  }
  raise_link(state.navigation, &navigation_vtable, "navigation",
             &IID_ICoreWebView2NavigationStartingEventArgs, uri, by_user, "cancelled", "goes on");
}

/* Here the flag means handled. put_NewWindow is not filled in, so a host that offers a view of its
   own gets E_NOTIMPL. */
void raise_new_window(const char* uri, int by_user) {
  if (new_window_vtable.QueryInterface == NULL) {
    fill_vtable(&new_window_vtable, sizeof new_window_vtable);
    new_window_vtable.get_Uri = new_window_uri;
    new_window_vtable.get_IsUserInitiated = new_window_by_user;
    new_window_vtable.put_Handled = new_window_put_flag;
    new_window_vtable.get_Handled = new_window_get_flag;
  }
  raise_link(state.new_window, &new_window_vtable, "new window",
             &IID_ICoreWebView2NewWindowRequestedEventArgs, uri, by_user, "handled",
             "left to the browser");
}

/* ---- process failures ---- */

static ICoreWebView2ProcessFailedEventArgsVtbl failure_vtable;

static HRESULT STDMETHODCALLTYPE failure_kind(ICoreWebView2ProcessFailedEventArgs* self,
                                              COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  *kind = (COREWEBVIEW2_PROCESS_FAILED_KIND)((Args*)self)->kind;
  return S_OK;
}

/* The number reaches the host as it is, cast to the enumeration without a range check. */
void raise_process_failed(int kind) {
  record("process failed, kind %d", kind);
  if (state.closed || state.process_failed == NULL) return;
  if (failure_vtable.QueryInterface == NULL) {
    fill_vtable(&failure_vtable, sizeof failure_vtable);
    failure_vtable.get_ProcessFailedKind = failure_kind;
  }
  Args* args = new_args(&failure_vtable, "process failure arguments",
                        &IID_ICoreWebView2ProcessFailedEventArgs, NULL);
  args->kind = kind;
  enter_callback();
  ICoreWebView2ProcessFailedEventHandler_Invoke(state.process_failed, state.view,
                                                (ICoreWebView2ProcessFailedEventArgs*)args);
  leave_callback();
  fake_release(args);
}

/* ---- the window ---- */

static const char* hit_name(LRESULT hit) {
  switch (hit) {
    case HTCLIENT:
      return "client";
    case HTLEFT:
      return "left edge";
    case HTRIGHT:
      return "right edge";
    case HTTOP:
      return "top edge";
    case HTBOTTOM:
      return "bottom edge";
    case HTTOPLEFT:
      return "top left corner";
    case HTTOPRIGHT:
      return "top right corner";
    case HTBOTTOMLEFT:
      return "bottom left corner";
    case HTBOTTOMRIGHT:
      return "bottom right corner";
    default:
      return "other";
  }
}

/* Coordinates count from the window's upper left corner, frame included. The visible page is tried
   first and the window is asked only about points outside it; the record shows x and y as the
   scenario gave them. */
void record_point(int x, int y) {
  RECT box;
  GetWindowRect(parent_window, &box);
  /* Negative: from the right or bottom edge. */
  const int inside_x = x < 0 ? (box.right - box.left) + x : x;
  /* In a window 600 high, y = -1 becomes 599, the last row, while y = 0 stays the first. */
  const int inside_y = y < 0 ? (box.bottom - box.top) + y : y;
  const POINT point = {inside_x, inside_y};
  /* PtInRect leaves out the right and bottom sides: bounds from 8 to 792 contain x = 791 but not
     792. */
  if (!state.closed && state.visible && PtInRect(&state.bounds, point)) {
    record("point %d %d: the page", x, y);
    return;
  }
  /* WM_NCHITTEST takes screen coordinates, so the window's origin is added back. Sending the
     message asks the window's own procedure without moving the mouse. */
  const LRESULT hit = SendMessageW(parent_window, WM_NCHITTEST, 0,
                                   MAKELPARAM(box.left + inside_x, box.top + inside_y));
  record("point %d %d: the window's %s", x, y, hit_name(hit));
}

/* The size is that of the whole window, frame included, in its current state. */
void record_window(void) {
  RECT box;
  GetWindowRect(parent_window, &box);
  record("window %ld x %ld, %s", box.right - box.left, box.bottom - box.top,
         IsIconic(parent_window)   ? "minimized"
         : IsZoomed(parent_window) ? "maximized"
                                   : "restored");
}
