/* The save dialog the host creates through CoCreateInstance (seen through its import table): with
 * "set save-dialog NAME" in the scenario it is a stand-in that records what the host set up and
 * answers the file NAME beside this DLL, never shown; otherwise the system's own. The step
 * "file NAME" records how many bytes that file holds, or that it is missing. */
#include <shobjidl.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "runtime.h"

/* Answers the host's request for a save dialog with a fake one whose choice is fixed by the
   scenario, and forwards other CoCreateInstance calls. The host's calls on the fake are recorded
   or simply accepted, and GetResult returns a shell item with a path beside this DLL. That path is
   also kept in last_chosen, from which with_chosen_file fills the {chosen} marker in a text.
   install_file_dialog_hook has to run before the host creates its dialog. */
static HRESULT(WINAPI* system_create_instance)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
static IFileSaveDialogVtbl dialog_vtable;
static IShellItemVtbl item_vtable;
/* The interfaces QueryInterface answers besides IUnknown; fake_new takes over at most four, up to
   the NULL. */
static const IID* const dialog_ids[] = {&IID_IModalWindow, &IID_IFileDialog, &IID_IFileSaveDialog,
                                        NULL};
static const IID* const item_ids[] = {&IID_IShellItem, NULL};
/* Empty until the first GetResult; a copy, because the host may release the chosen item at any
   time. */
static wchar_t last_chosen[MAX_PATH];

typedef struct ChosenItem {
  /* Must stay first, so that an IShellItem pointer can be cast to ChosenItem. */
  Fake fake;
  wchar_t path[MAX_PATH];
} ChosenItem;

/* Knows only the file system form of the name. The caller owns the string and frees it with
   CoTaskMemFree. */
static HRESULT STDMETHODCALLTYPE display_name(IShellItem* self, SIGDN kind, LPWSTR* name) {
  if (kind != SIGDN_FILESYSPATH) return E_INVALIDARG;
  const wchar_t* path = ((ChosenItem*)self)->path;
  /* Counts the terminating zero: a path of 10 characters takes 22 bytes. */
  const size_t bytes = (wcslen(path) + 1) * sizeof(wchar_t);
  *name = CoTaskMemAlloc(bytes);
  if (*name == NULL) return E_OUTOFMEMORY;
  memcpy(*name, path, bytes);
  return S_OK;
}

/* Starts from no options, so set_options sees FOS_OVERWRITEPROMPT only if the host added it
   itself. */
static HRESULT STDMETHODCALLTYPE get_options(IFileSaveDialog* self, FILEOPENDIALOGOPTIONS* out) {
  (void)self;
  *out = 0;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE set_options(IFileSaveDialog* self, FILEOPENDIALOGOPTIONS options) {
  (void)self;
  record("save dialog asks before replacing: %s",
         (options & FOS_OVERWRITEPROMPT) != 0 ? "yes" : "no");
  return S_OK;
}

/* Serves both SetTitle and SetDefaultExtension, which have the same signature. */
static HRESULT STDMETHODCALLTYPE accept_text(IFileSaveDialog* self, LPCWSTR text) {
  (void)self;
  (void)text;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE set_file_name(IFileSaveDialog* self, LPCWSTR name) {
  (void)self;
  char text[512];
  utf8_of(name, text, sizeof text);
  record("save dialog suggests %s", text);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE set_types(IFileSaveDialog* self, UINT count,
                                           const COMDLG_FILTERSPEC* types) {
  (void)self;
  for (UINT i = 0; i < count; ++i) {
    char pattern[128];
    utf8_of(types[i].pszSpec, pattern, sizeof pattern);
    record("save dialog type %s", pattern);
  }
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE set_type_index(IFileSaveDialog* self, UINT index) {
  (void)self;
  (void)index;
  return S_OK;
}

/* S_OK means the user chose a file; a real dialog reports cancelling as a failure code. */
static HRESULT STDMETHODCALLTYPE show(IFileSaveDialog* self, HWND owner) {
  (void)self;
  record("save dialog shown, owner %s", owner != NULL ? "a window" : "none");
  return S_OK;
}

/* Each call makes a new item and passes its one reference to the host. */
static HRESULT STDMETHODCALLTYPE result(IFileSaveDialog* self, IShellItem** item) {
  (void)self;
  if (item_vtable.QueryInterface == NULL) {
    fill_vtable(&item_vtable, sizeof item_vtable);
    item_vtable.GetDisplayName = display_name;
  }
  ChosenItem* chosen = fake_new(sizeof(ChosenItem), &item_vtable, "chosen item", item_ids, NULL);
  wchar_t name[MAX_PATH];
  MultiByteToWideChar(CP_UTF8, 0, scenario.save_dialog_file, -1, name, MAX_PATH);
  beside_dll(name, chosen->path, MAX_PATH);
  wcscpy(last_chosen, chosen->path);
  *item = (IShellItem*)chosen;
  return S_OK;
}

static IFileSaveDialog* new_save_dialog(void) {
  if (dialog_vtable.QueryInterface == NULL) {
    fill_vtable(&dialog_vtable, sizeof dialog_vtable);
    dialog_vtable.GetOptions = get_options;
    dialog_vtable.SetOptions = set_options;
    dialog_vtable.SetTitle = accept_text;
    dialog_vtable.SetDefaultExtension = accept_text;
    dialog_vtable.SetFileName = set_file_name;
    dialog_vtable.SetFileTypes = set_types;
    dialog_vtable.SetFileTypeIndex = set_type_index;
    dialog_vtable.Show = show;
    dialog_vtable.GetResult = result;
  }
  return fake_new(sizeof(Fake), &dialog_vtable, "save dialog", dialog_ids, NULL);
}

static HRESULT WINAPI create_instance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID id,
                                      LPVOID* out) {
  if (scenario.save_dialog_file[0] != 0 && IsEqualCLSID(type, &CLSID_FileSaveDialog)) {
    IFileSaveDialog* dialog = new_save_dialog();
    /* QueryInterface takes a reference for the host, so the Release below leaves the host with the
       only one. For an unknown id it fails, and the Release frees the dialog. */
    const HRESULT answered = dialog->lpVtbl->QueryInterface(dialog, id, out);
    dialog->lpVtbl->Release(dialog);
    return answered;
  }
  return system_create_instance(type, outer, context, id, out);
}

void install_file_dialog_hook(void) {
  system_create_instance = hook("ole32.dll", "CoCreateInstance", (void*)create_instance);
  /* hook returns NULL when the executable does not import the function; this DLL's own import then
     takes its place. */
  if (system_create_instance == NULL) system_create_instance = CoCreateInstance;
}

void record_file(const char* name) {
  wchar_t wide[MAX_PATH], path[MAX_PATH];
  MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, MAX_PATH);
  beside_dll(wide, path, MAX_PATH);
  WIN32_FILE_ATTRIBUTE_DATA data;
  /* Any failure to read the attributes counts as missing. */
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
    record("file %s: missing", name);
    return;
  }
  record("file %s: %lu bytes", name, (unsigned long)data.nFileSizeLow);
}

/* Replaces the first {chosen} only; a text without it is copied unchanged. Either result is cut to
   size. */
void with_chosen_file(const char* text, char* out, size_t size) {
  const char* marker = strstr(text, "{chosen}");
  if (marker == NULL) {
    snprintf(out, size, "%s", text);
    return;
  }
  /* Sized for the worst case: up to three UTF-8 bytes for each wide character, and each byte
     doubled by escaping. */
  char path[MAX_PATH * 3], escaped[MAX_PATH * 6];
  utf8_of(last_chosen, path, sizeof path);
  size_t length = 0;
  /* Leaves room for an escaped pair and the terminating zero. */
  for (const char* c = path; *c != 0 && length + 2 < sizeof escaped; ++c) {
    /* Lets the path stand inside a quoted string such as JSON: C:\a becomes C:\\a. */
    if (*c == '\\' || *c == '"') escaped[length++] = '\\';
    escaped[length++] = *c;
  }
  escaped[length] = 0;
  snprintf(out, size, "%.*s%s%s", (int)(marker - text), text, escaped, marker + strlen("{chosen}"));
}
