// The programs' own operator new and delete. The programs are built without
// exceptions, so an allocation that fails cannot be reported to its caller:
// it ends the process with a message box that says why, and exit code 8
// (ERROR_NOT_ENOUGH_MEMORY). An allocation that may fail without ending the
// program asks with std::nothrow, which gives null instead.
//
// Defining them here also keeps the library's versions, which throw
// std::bad_alloc, and the exception support they bring out of the programs.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void OutOfMemory() {
  // No allocation from here on: the message box works from fixed texts, and
  // the process ends at once, without running destructors on a heap that is
  // already exhausted.
  OutputDebugStringA("Out of memory: the program ends.\n");
  MessageBoxA(nullptr, "There is not enough memory for the program to go on. It ends now.", "Out of memory",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
  TerminateProcess(GetCurrentProcess(), ERROR_NOT_ENOUGH_MEMORY);
  std::abort();  // not reached; TerminateProcess of the own process does not return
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
