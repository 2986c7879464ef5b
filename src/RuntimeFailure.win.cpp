// What the programs do when the runtime fails under them. They are built
// without exceptions, so such a failure cannot travel to a caller: the process
// shows a message box that says why and ends at once.
//
// - Memory runs out: operator new ends the process with exit code 8
//   (kExitOutOfMemory, util/ExitCodes.h). An allocation that may fail without ending the
//   program asks malloc (or new with std::nothrow), which gives null instead.
// - The standard library meets a misuse it would report by throwing (a
//   position beyond a string's end, a length beyond max_size, an empty
//   std::function called): the process ends with exit code 3 (kExitInternalError).
//
// Defining these here keeps the library's own versions, which throw, and with
// them the exception runtime, the unwinder and the thread library, out of the
// programs (about 150 KB in each).
#include <windows.h>

#include <cstdlib>
#include <new>

#include "util/ExitCodes.h"

static_assert(stub::kExitOutOfMemory == ERROR_NOT_ENOUGH_MEMORY, "the exit code is the system's error code");

namespace {

// No allocation from here on: the message is composed in a fixed buffer, and
// the process ends without running destructors on a state that just failed.
[[noreturn]] void EndProcess(const char* caption, const char* text, const char* detail, UINT exitCode) {
  char message[512];
  lstrcpynA(message, text, sizeof message);
  if (detail && *detail) {
    const int used = lstrlenA(message);
    lstrcpynA(message + used, "\n\n", int(sizeof message) - used);
    lstrcpynA(message + used + 2, detail, int(sizeof message) - used - 2);
  }
  OutputDebugStringA(message);
  MessageBoxA(nullptr, message, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
  TerminateProcess(GetCurrentProcess(), exitCode);
  std::abort();  // not reached
}

[[noreturn]] void OutOfMemory() {
  EndProcess("Out of memory", "There is not enough memory for the program to go on. It ends now.", nullptr,
             stub::kExitOutOfMemory);
}

[[noreturn]] void InternalError(const char* what) {
  EndProcess("Internal error", "The program met an internal error and ends now.", what, stub::kExitInternalError);
}

void* Allocate(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) OutOfMemory();
  return block;
}

void* TryAllocate(std::size_t size) noexcept { return std::malloc(size ? size : 1); }

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// The library's reports of misuse, which it would throw (all of them, so
// that none of its own versions is linked). The message names the kind of
// misuse; the library's own text (the function that refused) is left unread,
// so that its calls pass no text and the texts stay out of the program.
namespace std {
void __throw_bad_alloc() { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_bad_exception() { InternalError("bad_exception"); }
void __throw_bad_cast() { InternalError("bad_cast"); }
void __throw_bad_typeid() { InternalError("bad_typeid"); }
void __throw_bad_function_call() { InternalError("bad_function_call"); }
void __throw_logic_error(const char*) { InternalError("logic_error"); }
void __throw_domain_error(const char*) { InternalError("domain_error"); }
void __throw_invalid_argument(const char*) { InternalError("invalid_argument"); }
void __throw_length_error(const char*) { InternalError("length_error"); }
void __throw_out_of_range(const char*) { InternalError("out_of_range"); }
void __throw_runtime_error(const char*) { InternalError("runtime_error"); }
void __throw_range_error(const char*) { InternalError("range_error"); }
void __throw_overflow_error(const char*) { InternalError("overflow_error"); }
void __throw_underflow_error(const char*) { InternalError("underflow_error"); }
void __throw_out_of_range_fmt(const char*, ...) { InternalError("out_of_range"); }
}  // namespace std

// An escaping exception or a pure virtual call ends the program the same way;
// the library's default handler would print a demangled type name nobody sees.
namespace __gnu_cxx {
void __verbose_terminate_handler() { InternalError("terminate"); }
}  // namespace __gnu_cxx
