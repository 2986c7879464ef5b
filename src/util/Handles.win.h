// Owners of Windows handles: each closes its handle when it goes out of scope,
// cannot be copied and can be moved. An owner holds either a usable handle or
// its kind's empty value, so failed opens need no extra check before closing.
#pragma once

#include <windows.h>

#include <utility>

namespace stub {

// Kind: static Empty(), static Usable(handle) and static Close(handle).
template <typename Kind, typename Handle>
class HandleOwner {
 public:
  HandleOwner() = default;
  explicit HandleOwner(Handle handle) : handle_(Kind::Usable(handle) ? handle : Kind::Empty()) {}
  ~HandleOwner() { reset(); }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;
  HandleOwner(HandleOwner&& other) noexcept : handle_(other.release()) {}
  HandleOwner& operator=(HandleOwner&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Kind::Empty(); }
  // Gives the handle up without closing it.
  Handle release() { return std::exchange(handle_, Kind::Empty()); }
  // Closes the handle held (if any) and takes `handle`.
  void reset(Handle handle = Kind::Empty()) {
    if (*this) Kind::Close(handle_);
    handle_ = Kind::Usable(handle) ? handle : Kind::Empty();
  }

 private:
  Handle handle_ = Kind::Empty();
};

namespace handle_kinds {
// Files, processes, threads, mutexes, snapshots: both null and
// INVALID_HANDLE_VALUE mean "none", depending on the function that opened it.
struct Kernel {
  static HANDLE Empty() { return nullptr; }
  static bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct Find {
  static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
  static bool Usable(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static void Close(HANDLE h) { FindClose(h); }
};
struct Library {
  static HMODULE Empty() { return nullptr; }
  // Old loaders gave error codes up to 32 instead of a null handle.
  static bool Usable(HMODULE h) { return reinterpret_cast<UINT_PTR>(h) > 32; }
  static void Close(HMODULE h) { FreeLibrary(h); }
};
template <typename Object>
struct Gdi {
  static Object Empty() { return nullptr; }
  static bool Usable(Object h) { return h != nullptr; }
  static void Close(Object h) { DeleteObject(h); }
};
struct RegistryKey {
  static HKEY Empty() { return nullptr; }
  static bool Usable(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
// WinINet's sessions, connections and requests (HINTERNET); closed through
// the internet library, which is bound at run time (net/WinInet.win.cpp).
struct Internet {
  static void* Empty() { return nullptr; }
  static bool Usable(void* h) { return h != nullptr; }
  static void Close(void* h);
};
struct GlobalAtom {
  static ATOM Empty() { return 0; }
  static bool Usable(ATOM a) { return a != 0; }
  static void Close(ATOM a) { GlobalDeleteAtom(a); }
};
}  // namespace handle_kinds

using KernelHandle = HandleOwner<handle_kinds::Kernel, HANDLE>;
using FindHandle = HandleOwner<handle_kinds::Find, HANDLE>;
using Library = HandleOwner<handle_kinds::Library, HMODULE>;
// A font, brush, pen or bitmap: GdiObject<HFONT> and so on.
template <typename Object>
using GdiObject = HandleOwner<handle_kinds::Gdi<Object>, Object>;
using RegistryKey = HandleOwner<handle_kinds::RegistryKey, HKEY>;
using GlobalAtom = HandleOwner<handle_kinds::GlobalAtom, ATOM>;
using InternetHandle = HandleOwner<handle_kinds::Internet, void*>;

}  // namespace stub
