// Clang's thread-safety attributes as macros: with -Wthread-safety, clang checks at compile time
// that a member marked GUARDED_BY(m) is touched only while m is held, that a function marked
// REQUIRES(m) is called only with m held, and so on. Other compilers (GCC, MinGW) see nothing.
#pragma once

#if defined(__clang__)
#define TESSALY_THREAD_ANNOTATION(attribute) __attribute__((attribute))
#else
#define TESSALY_THREAD_ANNOTATION(attribute)
#endif

// A type whose objects are locks (a capability named `kind`, e.g. "mutex").
#define CAPABILITY(kind) TESSALY_THREAD_ANNOTATION(capability(kind))
// A type that holds a lock for its own lifetime (RAII).
#define SCOPED_CAPABILITY TESSALY_THREAD_ANNOTATION(scoped_lockable)

// A member read or written only with the lock held; PT_: the data it points to.
#define GUARDED_BY(lock) TESSALY_THREAD_ANNOTATION(guarded_by(lock))
#define PT_GUARDED_BY(lock) TESSALY_THREAD_ANNOTATION(pt_guarded_by(lock))

// Lock order between two locks.
#define ACQUIRED_BEFORE(...) TESSALY_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) TESSALY_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))

// The caller must hold the lock / must not hold it.
#define REQUIRES(...) TESSALY_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) TESSALY_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

// The function takes the lock / lets it go / takes it when it returns `result`.
#define ACQUIRE(...) TESSALY_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TESSALY_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(result, ...) \
  TESSALY_THREAD_ANNOTATION(try_acquire_capability(result, __VA_ARGS__))

// The function returns a reference to the lock named.
#define RETURN_CAPABILITY(lock) TESSALY_THREAD_ANNOTATION(lock_returned(lock))

// Leaves a function out of the analysis; say in a comment why it is safe.
#define NO_THREAD_SAFETY_ANALYSIS TESSALY_THREAD_ANNOTATION(no_thread_safety_analysis)
