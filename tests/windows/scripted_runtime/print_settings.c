/* The print settings the host fills in before the view prints: each value it sets is recorded. */
#include "runtime.h"

/* Gives the host a print settings object whose setters write each value to the log and store
   nothing. Two macros generate the setters for numbers and for whole values; the printer name has
   its own because it is text. create_print_settings fills the one shared vtable on its first call
   and makes a new object on every call. Property getters stay E_NOTIMPL stubs, so a value can only
   be seen in the log. */
static ICoreWebView2PrintSettings2Vtbl print_settings_vtable;
static const IID* const print_settings_ids[] = {&IID_ICoreWebView2PrintSettings,
                                                &IID_ICoreWebView2PrintSettings2, NULL};

/* NAME is both the method's suffix and, through #NAME, the logged word: put_PageWidth with 8.5
   logs "print PageWidth 8.5000". */
#define PUT_NUMBER(NAME)                                                                         \
  static HRESULT STDMETHODCALLTYPE put_##NAME(ICoreWebView2PrintSettings2* self, double value) { \
    (void)self;                                                                                  \
    record("print " #NAME " %.4f", value);                                                       \
    return S_OK;                                                                                 \
  }
/* TYPE has to match the parameter of the vtable slot, while the cast to int lets one %d serve
   enums, BOOL and INT32: TRUE for ShouldPrintBackgrounds logs as 1. */
#define PUT_WHOLE(NAME, TYPE)                                                                  \
  static HRESULT STDMETHODCALLTYPE put_##NAME(ICoreWebView2PrintSettings2* self, TYPE value) { \
    (void)self;                                                                                \
    record("print " #NAME " %d", (int)value);                                                  \
    return S_OK;                                                                               \
  }
PUT_NUMBER(PageWidth)
PUT_NUMBER(PageHeight)
PUT_NUMBER(MarginTop)
PUT_NUMBER(MarginBottom)
PUT_NUMBER(MarginLeft)
PUT_NUMBER(MarginRight)
PUT_NUMBER(ScaleFactor)
PUT_WHOLE(Orientation, COREWEBVIEW2_PRINT_ORIENTATION)
PUT_WHOLE(ShouldPrintBackgrounds, BOOL)
PUT_WHOLE(ShouldPrintSelectionOnly, BOOL)
PUT_WHOLE(ShouldPrintHeaderAndFooter, BOOL)
PUT_WHOLE(MediaSize, COREWEBVIEW2_PRINT_MEDIA_SIZE)
PUT_WHOLE(PagesPerSide, INT32)
PUT_WHOLE(Copies, INT32)
PUT_WHOLE(Collation, COREWEBVIEW2_PRINT_COLLATION)

static HRESULT STDMETHODCALLTYPE put_PrinterName(ICoreWebView2PrintSettings2* self, LPCWSTR name) {
  (void)self;
  char printer[256];
  /* A NULL name is logged as an empty one, because utf8_of empties the buffer before it looks at
     the text. */
  utf8_of(name, printer, sizeof printer);
  record("print PrinterName %s", printer);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE create_print_settings(ICoreWebView2Environment6* self,
                                                ICoreWebView2PrintSettings** settings) {
  (void)self;
  /* fill_vtable sets QueryInterface, so a non-NULL slot means the table is ready. The fill has to
     come before the assignments, since it writes every slot and would put the stubs back over
     them. */
  if (print_settings_vtable.QueryInterface == NULL) {
    fill_vtable(&print_settings_vtable, sizeof print_settings_vtable);
    print_settings_vtable.put_PageWidth = put_PageWidth;
    print_settings_vtable.put_PageHeight = put_PageHeight;
    print_settings_vtable.put_MarginTop = put_MarginTop;
    print_settings_vtable.put_MarginBottom = put_MarginBottom;
    print_settings_vtable.put_MarginLeft = put_MarginLeft;
    print_settings_vtable.put_MarginRight = put_MarginRight;
    print_settings_vtable.put_ScaleFactor = put_ScaleFactor;
    print_settings_vtable.put_Orientation = put_Orientation;
    print_settings_vtable.put_ShouldPrintBackgrounds = put_ShouldPrintBackgrounds;
    print_settings_vtable.put_ShouldPrintSelectionOnly = put_ShouldPrintSelectionOnly;
    print_settings_vtable.put_ShouldPrintHeaderAndFooter = put_ShouldPrintHeaderAndFooter;
    print_settings_vtable.put_MediaSize = put_MediaSize;
    print_settings_vtable.put_PagesPerSide = put_PagesPerSide;
    print_settings_vtable.put_Copies = put_Copies;
    print_settings_vtable.put_Collation = put_Collation;
    print_settings_vtable.put_PrinterName = put_PrinterName;
  }
  *settings =
      fake_new(sizeof(Fake), &print_settings_vtable, "print settings", print_settings_ids, NULL);
  return S_OK;
}
