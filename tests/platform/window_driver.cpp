/*
 * Drives other test programs and inspects their windows from outside. Process starts a command
 * line and ends it on destruction, and WaitForWindow polls the top-level windows for a visible one
 * of a given class owned by that process id. ClassOf, TextOf and the rectangle helpers read the
 * found window, while BoldRunsOf reads a rich edit pane's formats through memory placed in the
 * pane's own process. KeepScreenshot captures the screen with the host's X tools only when running
 * under Wine.
 */
#include "window_driver.h"

#include <richedit.h>

#include "platform_support.h"

namespace test {

Process::Process(const std::string& commandLine) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  std::string line = commandLine;
  // CreateProcessA may write into its command line, so a copy is passed; on failure info_ is
  // zeroed so the destructor and WaitExit see a null handle.
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info_)) info_ = {};
}

Process::~Process() {
  if (info_.hProcess == nullptr) return;
  // A child still running is killed with exit code 99; one that has already ended is only closed.
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

long Process::WaitExit(DWORD timeoutMs) {
  // -1 stands for no process or no end within the timeout.
  if (info_.hProcess == nullptr || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return long(code);
}

std::string HostCommand(const std::string& program, const std::string& arguments) {
  // The program path is quoted to keep blanks whole; the arguments follow as given.
  return "\"" + BesideTests(program) + "\" " + arguments;
}

namespace {
struct Search {
  DWORD pid;
  const std::string* className;
  HWND found;
};
BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Returning FALSE stops EnumWindows at the first visible match; class names compare without
  // regard to case.
  if (pid == search->pid && IsWindowVisible(window) && lstrcmpiA(ClassOf(window).c_str(), search->className->c_str()) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND WaitForWindow(DWORD pid, const std::string& className, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  // The do-while searches at least once even with a zero timeout, and each round starts from a
  // fresh Search.
  do {
    Search search{pid, &className, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

bool WaitUntil(DWORD timeoutMs, bool (*condition)(HWND), HWND window) {
  const DWORD start = GetTickCount();
  do {
    if (condition(window)) return true;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  // Checking once more after the timeout counts a condition that became true during the last
  // sleep.
  return condition(window);
}

std::string ClassOf(HWND window) {
  char name[256] = {0};
  // The buffer is zeroed, so a failed call gives an empty name; longer names are cut at 255
  // characters.
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra byte holds the terminator, and the text is cut to the count actually copied, which
  // can be below the reported length.
  std::string text(size_t(length) + 1, '\0');
  const LRESULT got = SendMessageA(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(size_t(got));
  return text;
}

RECT ChildRect(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // The two corners are mapped from screen to parent client coordinates.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE ClientSize(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  // A client rectangle always starts at 0,0, so right and bottom are width and height.
  return SIZE{r.right, r.bottom};
}

SIZE OuterSize(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

std::vector<std::pair<int, int>> BoldRunsOf(HWND pane) {
  std::vector<std::pair<int, int>> runs;
  DWORD pid = 0;
  GetWindowThreadProcessId(pane, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return runs;
  // EM_GETCHARFORMAT writes through a pointer in the pane's address space, so the structure is
  // copied into a page allocated there and read back after each query.
  void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  const std::string text = TextOf(pane);
  const int length = int(text.size());
  int runStart = -1;
  // Runs are half-open index pairs; letting i reach length closes a run that ends the text, e.g.
  // "aBc" with B bold gives (1,2).
  for (int i = 0; i <= length; ++i) {
    bool bold = false;
    // A line end takes the look of the text before it; only characters count.
    if (i < length && text[size_t(i)] != '\r' && text[size_t(i)] != '\n') {
      SendMessageA(pane, EM_SETSEL, WPARAM(i), LPARAM(i + 1));
      CHARFORMATA format = {};
      format.cbSize = sizeof format;
      SIZE_T moved = 0;
      WriteProcessMemory(process, remote, &format, sizeof format, &moved);
      SendMessageA(pane, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(remote));
      ReadProcessMemory(process, remote, &format, sizeof format, &moved);
      // Bold counts only when the mask says the bold state is uniform over the one-character
      // selection and the effect is set.
      bold = (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
    }
    if (bold && runStart < 0) runStart = i;
    if (!bold && runStart >= 0) {
      runs.emplace_back(runStart, i);
      runStart = -1;
    }
  }
  SendMessageA(pane, EM_SETSEL, 0, 0);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return runs;
}

void KeepScreenshot(const std::string& name) {
  // Wine runs the X tools of the host directly; elsewhere there is nothing to keep.
  using UnixName = char*(CDECL*)(const WCHAR*);
  // Only Wine's kernel32 exports this function; elsewhere the lookup gives null and nothing is
  // taken.
  auto toUnix = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return;
  const std::string folder = TestsFolder() + "..\\screenshots";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "\\" + name + ".png";
  std::wstring wide(file.begin(), file.end());
  char* unixPath = toUnix(wide.c_str());
  if (unixPath == nullptr) return;
  const std::string command = "Z:\\usr\\bin\\import -window root \"" + std::string(unixPath) + "\"";
  // The returned name lives on the process heap and is freed there once copied into the command.
  HeapFree(GetProcessHeap(), 0, unixPath);
  // Deleting any earlier picture keeps the size check below from settling on an old file.
  DeleteFileA(file.c_str());
  DWORD code = 0;
  RunAndWait(command, 20000, &code);
  // A host program started from Wine may still be writing when its handle
  // reports the end: wait until the picture stops growing.
  LONGLONG last = -1;
  for (int i = 0; i < 200; ++i) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    const LONGLONG size = GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)
                              ? (LONGLONG(data.nFileSizeHigh) << 32) + data.nFileSizeLow
                              : -1;
    // Stops once two reads 100 ms apart show the same positive size, e.g. -1, 5000, 9000, 9000
    // breaks at the fourth, or after 200 tries, about 20 s.
    if (size > 0 && size == last) break;
    last = size;
    Sleep(100);
  }
}

}  // namespace test
