// The program image: PE layout left free for the package builder, resources,
// and a copy whose reserved bytes were overwritten still starting.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform_support.h"

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
// size assertion in the layout test then catches.
static std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

static std::string FileVersionOf(const std::string& path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) return "";
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return "";
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // "\\" asks VerQueryValueA for the root block, which is the VS_FIXEDFILEINFO.
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info) return "";
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

TEST(ProgramImage, PeSignatureAt0x100AndGuiSubsystem) {
  auto image = ReadAll(test::BesideTests("stub.exe"));
  ASSERT_GT(image.size(), 0x400u);
  EXPECT_EQ(image[0], 'M');
  EXPECT_EQ(image[1], 'Z');
  // Offset 0x3C of the DOS header holds e_lfanew, the file offset of the NT headers; pinning it at
  // 0x100 keeps the reserved bytes 0x90..0xFF in front of those headers.
  uint32_t lfanew = *reinterpret_cast<uint32_t*>(&image[0x3C]);
  EXPECT_EQ(lfanew, 0x100u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[0x100]), 4), std::string("PE\0\0", 4));
  // The 32-bit header view is only right if Machine and Magic match the i386 values checked on the
  // next two lines.
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(&image[0x100]);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  // The package builder's bytes are free: nothing of the image lives there.
  for (size_t i = 0x90; i < 0x100; ++i) EXPECT_EQ(image[i], 0) << "byte " << i;
}

TEST(ProgramImage, ResourcesArePresent) {
  const std::string path = test::BesideTests("stub.exe");
  EXPECT_EQ(FileVersionOf(path), "1.0.0.1");
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceA(module, "MainIcon", MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
  // Resource type 24 is RT_MANIFEST, looked up by ID 1.
  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(manifest, nullptr);
  // Resource data carries no terminating zero, so the text length comes from SizeofResource.
  std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                   SizeofResource(module, manifest));
  EXPECT_NE(text.find("requireAdministrator"), std::string::npos);
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("{e2011457-1546-43c5-a5fe-008deee3d3f0}"), std::string::npos);  // Vista
  EXPECT_NE(text.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos);  // 7
  FreeLibrary(module);
}

// The icon keeps only the colours it uses: drawn on grey, its border stays
// grey, its field is blue and its arrow white.
TEST(ProgramImage, IconDrawsItsThreeColours) {
  HMODULE module = LoadLibraryExA(test::BesideTests("stub.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // The 32x32 size is asked for explicitly so the pixel probes below fall on known places.
  HICON icon = static_cast<HICON>(LoadImageA(module, "MainIcon", IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(icon, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 32, 32};
  HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  // The grey fill comes first, so pixels the icon's mask leaves transparent read back as grey, as
  // at (0,0).
  FillRect(dc, &all, grey);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0x00, 0x4E, 0x98));
  EXPECT_EQ(GetPixel(dc, 15, 8), RGB(0xFF, 0xFF, 0xFF));
  SelectObject(dc, old);
  DeleteObject(grey);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DestroyIcon(icon);
  FreeLibrary(module);
}

namespace {

// Passed to EnumWindows through its LPARAM: the process id and class to match go in, found comes
// back.
struct WindowSearch {
  DWORD pid;
  std::string className;
  bool found = false;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[256] = {0};
  GetClassNameA(window, cls, sizeof cls);
  if (pid == search->pid && search->className == cls) search->found = true;
  // Returning FALSE once a match is found stops the enumeration early.
  return !search->found;
}

}  // namespace

// A bare program image carries no package, so the copy can only say so: its
// "Bad CRC!" box shows that it started and ran its setup entry.
TEST(ProgramImage, CopyWithBuilderBytesOverwrittenStillRuns) {
  test::TempDir dir;
  auto image = ReadAll(test::BesideTests("stub.exe"));
  // Fills 0x90..0xCF with letters cycling by offset (0x90 is 144, 144 % 26 = 14, so 'O') and
  // 0xF8..0xFF with 0xA5; bytes 0xD0..0xF7 keep their values.
  for (size_t i = 0x90; i < 0xD0; ++i) image[i] = 'A' + (i % 26);
  for (size_t i = 0xF8; i < 0x100; ++i) image[i] = 0xA5;
  const std::string copy = dir.Path("patched.exe");
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<char*>(image.data()), std::streamsize(image.size()));
  // The patched copy's version resource must still parse.
  EXPECT_EQ(FileVersionOf(copy), "1.0.0.1");

  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string line = "\"" + copy + "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  WindowSearch search{pi.dwProcessId, "VMsgBox"};
  // Polls every 50 ms, at most 400 times (about 20 s), for a VMsgBox window owned by the new
  // process.
  for (int i = 0; i < 400 && !search.found; ++i) {
    Sleep(50);
    EnumWindows(FindProcessWindow, LPARAM(&search));
  }
  EXPECT_TRUE(search.found) << "the patched copy showed no box";
  // A zero-timeout wait gives WAIT_TIMEOUT only while the process still runs, that is, while the
  // box waits for the user.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), DWORD(WAIT_TIMEOUT)) << "the patched copy ended by itself";
  // Nobody dismisses the box, so the process is ended here; the 5 s wait lets it exit before its
  // handles are closed.
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}
