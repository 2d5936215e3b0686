// Completion and event handlers for the web view's COM interfaces, as small reference-counted
// objects that forward Invoke to a function. Each handler interface is IUnknown plus one Invoke.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace tessaly::shell::win32 {

// Holds one reference to a COM object and releases it.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller owns.
  static ComPtr adopt(T* pointer) {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Adds a reference of its own.
  static ComPtr share(T* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return adopt(pointer);
  }
  // Asks the object for another of its interfaces; empty when it has none.
  template <typename U>
  ComPtr<U> query(const IID& id) const {
    U* other = nullptr;
    if (pointer_ == nullptr ||
        FAILED(pointer_->QueryInterface(id, reinterpret_cast<void**>(&other)))) {
      return {};
    }
    return ComPtr<U>::adopt(other);
  }

  void reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }
  T** out() {
    reset();
    return &pointer_;
  }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

// IUnknown for an object of our own with one interface besides it: reference counted, deleted
// (as Derived) at its last Release. Made with one reference, held by whoever made it.
template <typename Derived, typename Interface, const IID& kInterfaceId>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kInterfaceId)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

template <typename Interface, const IID& kInterfaceId, typename... Args>
class ComHandler final
    : public ComObject<ComHandler<Interface, kInterfaceId, Args...>, Interface, kInterfaceId> {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // A new handler, held by the answer: whoever it is passed to adds a reference of their own.
  static ComPtr<Interface> create(Function function) {
    return ComPtr<Interface>::adopt(new ComHandler(std::move(function)));
  }

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  friend class ComObject<ComHandler, Interface, kInterfaceId>;
  explicit ComHandler(Function function) : function_(std::move(function)) {}
  ~ComHandler() = default;

  Function function_;
};

}  // namespace tessaly::shell::win32
