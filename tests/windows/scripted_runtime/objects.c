/* Reference-counted objects with the IUnknown every interface starts with, and the list of those
 * still alive, for the check that the host released everything it was handed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime.h"

/* Gives the fake COM objects their IUnknown methods, a reference count and a place in one global
   list from creation to the last release. fake_new links an object in with one reference,
   fake_release unlinks, destroys and frees it at zero, and record_live_objects names what is left.
   live_lock guards the list; the counts change by interlocked operations outside it. */
static Fake* live;
static CRITICAL_SECTION live_lock;
static int live_lock_ready;

static void lock_live(void) {
  if (!live_lock_ready) {
    InitializeCriticalSection(&live_lock);
    live_lock_ready = 1;
  }
  EnterCriticalSection(&live_lock);
}

/* Every interface of an object is the same pointer; a successful call adds a reference the caller
   must release. */
static HRESULT STDMETHODCALLTYPE query_interface(void* self, REFIID id, void** out) {
  Fake* object = self;
  if (out == NULL) return E_POINTER;
  *out = NULL;
  int answered = IsEqualIID(id, &IID_IUnknown);
  for (int i = 0; !answered && i < 4 && object->ids[i] != NULL; ++i) {
    answered = IsEqualIID(id, object->ids[i]);
  }
  if (!answered) return E_NOINTERFACE;
  fake_add_ref(object);
  *out = object;
  return S_OK;
}

static ULONG STDMETHODCALLTYPE add_ref_method(void* self) { return fake_add_ref(self); }
static ULONG STDMETHODCALLTYPE release_method(void* self) { return fake_release(self); }
static HRESULT STDMETHODCALLTYPE not_implemented(void) { return E_NOTIMPL; }

/* A vtable of 32 bytes with 8-byte pointers has 4 slots: the three of IUnknown and one that
   answers E_NOTIMPL. */
void fill_vtable(void* vtable, size_t bytes) {
  void** slots = vtable;
  const size_t count = bytes / sizeof(void*);
  slots[0] = (void*)query_interface;
  slots[1] = (void*)add_ref_method;
  slots[2] = (void*)release_method;
  for (size_t i = 3; i < count; ++i) slots[i] = (void*)not_implemented;
}

void* fake_new(size_t bytes, const void* vtable, const char* kind, const IID* const* ids,
               void (*destroy)(Fake* self)) {
  /* Zeroed, so fields after the Fake start as 0 or NULL, and unused ids end the search in
     query_interface. */
  Fake* object = calloc(1, bytes);
  object->vtbl = vtable;
  object->references = 1;
  object->kind = kind;
  for (int i = 0; i < 4 && ids != NULL && ids[i] != NULL; ++i) object->ids[i] = ids[i];
  object->destroy = destroy;
  lock_live();
  object->next_live = live;
  live = object;
  LeaveCriticalSection(&live_lock);
  return object;
}

ULONG fake_add_ref(void* self) { return (ULONG)InterlockedIncrement(&((Fake*)self)->references); }

ULONG fake_release(void* self) {
  Fake* object = self;
  const LONG left = InterlockedDecrement(&object->references);
  if (left < 0) record("%s released more often than it was referenced", object->kind);
  if (left != 0) return (ULONG)(left < 0 ? 0 : left);
  lock_live();
  /* Walks the links rather than the objects, so the head is taken out like any other entry. */
  for (Fake** link = &live; *link != NULL; link = &(*link)->next_live) {
    if (*link == object) {
      *link = object->next_live;
      break;
    }
  }
  LeaveCriticalSection(&live_lock);
  /* Runs unlinked and outside the lock, as it may release further objects. */
  if (object->destroy != NULL) object->destroy(object);
  free(object);
  return 0;
}

void record_live_objects(void) {
  char held[1024] = "";
  size_t used = 0;
  lock_live();
  for (Fake* object = live; object != NULL; object = object->next_live) {
    const int wrote = snprintf(held + used, sizeof held - used, "%s%s (%ld)", used ? ", " : "",
                               object->kind, object->references);
    /* An entry that does not fit ends the listing. */
    if (wrote < 0 || (size_t)wrote >= sizeof held - used) break;
    used += (size_t)wrote;
  }
  LeaveCriticalSection(&live_lock);
  if (used == 0) {
    record("shutdown: released everything");
  } else {
    record("shutdown: still held: %s", held);
  }
}
