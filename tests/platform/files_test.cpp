// File utilities under Wine: reads and writes with their sharing, pieces and
// dates, sizes beyond 32 bits, free space, deleting files and folder trees.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform_support.h"
#include "util/Files.win.h"

using namespace stub;

namespace {

std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + seed) & 0xFF);
  return s;
}

using test::Put;
using test::Slurp;

// A file held open by "another program" with the given sharing.
struct HeldFile {
  HANDLE handle;
  HeldFile(const std::string& path, DWORD share)
      : handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, 0, nullptr)) {}
  ~HeldFile() { CloseHandle(handle); }
};

char MissingDriveLetter() {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter)
    if (!(drives & (1u << (letter - 'A')))) return letter;
  return 0;
}

}  // namespace

TEST(ReadFileText, OffsetsLimitsAndBinaryBytes) {
  test::TempDir dir;
  const std::string path = dir.Path("ten.bin");
  const std::string content = std::string("0123\0\x01\xFF" "789", 10);
  Put(path, content);

  struct Case { int64_t max, offset; bool ok; std::string want; } cases[] = {
      {0, 0, true, content},
      {1000, 0, true, content},          // a limit above the size gives the whole file
      {4, 3, true, content.substr(3, 4)},
      {0, 7, true, "789"},
      {0, 9, true, "9"},
      {0, 10, false, ""},                // offset at the end
      {0, 11, false, ""},
      {0, -1, false, ""},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(ReadFileText(path, c.max, text, c.offset), c.ok) << c.max << "@" << c.offset;
    EXPECT_EQ(text, c.want) << c.max << "@" << c.offset;
  }
  std::string text = "stale";
  EXPECT_FALSE(ReadFileText(dir.Path("missing.bin"), 0, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadFileText(dir.path(), 0, text));  // a folder is no file
}

TEST(WriteTextFile, LargeTextReplacesOldContentAndAppendKeepsIt) {
  test::TempDir dir;
  const std::string path = dir.Path("with blanks in name.dat");
  Put(path, std::string(7 * 1048576, 'o'));  // longer old content must not survive
  const std::string big = Bytes(5 * 1048576 + 3, 7);
  ASSERT_TRUE(WriteTextFile(path, big, 0, false));
  EXPECT_EQ(FileSizeByName(path), int64_t(big.size()));
  EXPECT_TRUE(Slurp(path) == big);

  const std::string tail = Bytes(2 * 1048576, 99);
  ASSERT_TRUE(WriteTextFile(path, tail, 0, true));
  const std::string all = Slurp(path);
  ASSERT_EQ(all.size(), big.size() + tail.size());
  EXPECT_TRUE(all.compare(0, big.size(), big) == 0);
  EXPECT_TRUE(all.compare(big.size(), tail.size(), tail) == 0);

  ASSERT_TRUE(WriteTextFile(path, "", 0, false));  // an empty text empties the file
  EXPECT_EQ(FileSizeByName(path), 0);
}

TEST(WriteTextFile, SetsTheDosDateOnlyWhenGiven) {
  test::TempDir dir;
  const uint32_t date = DosDateTimeFrom(DateTime{2001, 2, 3, 4, 5, 6});
  struct Case { const char* name; bool append; } cases[] = {{"created.txt", false}, {"appended.txt", true}};
  for (const auto& c : cases) {
    const std::string path = dir.Path(c.name);
    ASSERT_TRUE(WriteTextFile(path, "abc", date, c.append));
    EXPECT_EQ(FileDosDateTime(path), date) << c.name;
  }
  const std::string path = dir.Path("undated.txt");
  ASSERT_TRUE(WriteTextFile(path, "abc", 0, false));
  EXPECT_NE(FileDosDateTime(path), date);
  EXPECT_GT(DateTimeFromDos(FileDosDateTime(path)).year, 2001);
}

TEST(AppendToFile, CreatesMissingFileAndAppendsBesideOtherWriters) {
  test::TempDir dir;
  const std::string path = dir.Path("trace.log");
  ASSERT_TRUE(AppendToFile(path, "one\r\n"));
  ASSERT_TRUE(AppendToFile(path, "two\r\n"));
  EXPECT_EQ(Slurp(path), "one\r\ntwo\r\n");
  {
    // Another process keeps the log open for reading and writing: appending
    // still works, and goes to the end even after the other writer grew it.
    HeldFile other(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
    SetFilePointer(other.handle, 0, nullptr, FILE_END);
    DWORD wrote = 0;
    WriteFile(other.handle, "OTHER\r\n", 7, &wrote, nullptr);
    EXPECT_TRUE(AppendToFile(path, "three\r\n"));
  }
  EXPECT_EQ(Slurp(path), "one\r\ntwo\r\nOTHER\r\nthree\r\n");
}

TEST(Files, LockedFileMissingFolderAndBlanksFailCleanly) {
  test::TempDir dir;
  const std::string locked = dir.Path("locked file.txt");
  Put(locked, "keep me");
  {
    HeldFile other(locked, 0);  // opened without any sharing
    ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteTextFile(locked, "replaced", 0, false));
    EXPECT_FALSE(AppendToFile(locked, "more"));
    std::string text = "stale";
    EXPECT_FALSE(ReadFileText(locked, 0, text));
    EXPECT_EQ(text, "");
  }
  EXPECT_EQ(Slurp(locked), "keep me");

  const std::string missingFolder = dir.Path("no such folder");
  EXPECT_FALSE(WriteTextFile(missingFolder + "\\x.txt", "x", 0, false));
  EXPECT_FALSE(AppendToFile(missingFolder + "\\x.txt", "x"));
  EXPECT_FALSE(DirectoryExists(missingFolder));  // nothing was created on the way
}

TEST(FileSizes, ByNameByHandleAndSeekingBeyondFourGigabytes) {
  test::TempDir dir;
  const std::string path = dir.Path("sized.bin");
  Put(path, Bytes(12345, 1));
  EXPECT_EQ(FileSizeByName(path), 12345);
  EXPECT_EQ(FileSizeByName(dir.Path("missing")), 0);

  File file;
  ASSERT_TRUE(file.Open(path, File::Mode::Read));
  EXPECT_EQ(FileSizeByHandle(file.Handle()), 12345);
  const int64_t beyond = 5'000'000'000LL;  // positions above 32 bits
  EXPECT_EQ(FileSeek64(file.Handle(), beyond, SeekOrigin::Begin), beyond);
  EXPECT_EQ(FileSeek64(file.Handle(), -1, SeekOrigin::Current), beyond - 1);
  EXPECT_EQ(FileSeek64(file.Handle(), -5, SeekOrigin::End), 12340);
  char last[5];
  EXPECT_EQ(file.Read(last, 5), 5u);
  EXPECT_EQ(std::string(last, 5), Bytes(12345, 1).substr(12340));
  EXPECT_EQ(FileSeek64(file.Handle(), -1, SeekOrigin::Begin), -1);
  EXPECT_EQ(FileSizeByHandle(nullptr), -1);
}

TEST(File, StreamsPiecesThroughOneHandleThenSetsTheDate) {
  test::TempDir dir;
  const std::string path = dir.Path("stream.bin");
  const uint32_t date = DosDateTimeFrom(DateTime{2010, 6, 7, 8, 9, 10});
  std::string expected;
  {
    File out;
    ASSERT_TRUE(out.Open(path, File::Mode::Create));
    for (unsigned i = 0; i < 40; ++i) {
      const std::string piece = Bytes(65536 + i, i);
      ASSERT_TRUE(out.WriteAll(piece.data(), piece.size()));
      expected += piece;
    }
    ASSERT_TRUE(out.SetDosDate(date));
    // Created files are not shared while open.
    File reader;
    EXPECT_FALSE(reader.Open(path, File::Mode::Read));
  }
  EXPECT_TRUE(Slurp(path) == expected);
  EXPECT_EQ(FileDosDateTime(path), date);
}

TEST(DiskFreeBytes, AsksFolderThenRootAndTellsUnknownDrives) {
  test::TempDir dir;
  const double root = DiskFreeBytes("C:\\");
  EXPECT_GT(root, 0);
  EXPECT_GT(DiskFreeBytes("C:"), 0);
  EXPECT_GT(DiskFreeBytes(dir.path()), 0);
  EXPECT_GT(DiskFreeBytes(""), 0);                                   // current drive
  EXPECT_GT(DiskFreeBytes("C:\\no such folder here\\sub"), 0);       // falls back to the root
  EXPECT_GT(DiskFreeBytes("c:/windows/system32"), 0);
  const char missing = MissingDriveLetter();
  ASSERT_NE(missing, 0);
  EXPECT_EQ(DiskFreeBytes(std::string(1, missing) + ":\\Temp\\Setup_1"), -1);

  const uint32_t cluster = DriveClusterSize(dir.path());
  EXPECT_GE(cluster, 512u);
  EXPECT_EQ(cluster & (cluster - 1), 0u);  // a power of two
  EXPECT_EQ(DriveClusterSize("C:"), cluster);
  EXPECT_EQ(DriveClusterSize(std::string(1, missing) + ":\\x"), 0u);
  EXPECT_EQ(DriveClusterSize(""), 0u);
}

TEST(Exists, FoldersFilesAndDrives) {
  test::TempDir dir;
  const std::string file = dir.Path("a file.txt");
  Put(file, "x");
  const char missing = MissingDriveLetter();
  struct Case { std::string path; bool folder, isFile; } cases[] = {
      {dir.path(), true, false},
      {dir.path() + "\\", true, false},
      {file, false, true},
      {"C:", true, false},
      {"C:\\", true, false},
      {std::string(1, missing) + ":", false, false},
      {dir.Path("missing"), false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryExists(c.path), c.folder) << c.path;
    EXPECT_EQ(FileExists(c.path), c.isFile) << c.path;
  }
}

TEST(DeleteFiles, MatchesAttributesAndReportsMatchesNotDeletions) {
  test::TempDir dir;
  const std::string normal = dir.Path("a.tmp"), ro = dir.Path("b.tmp"), hidden = dir.Path("c.tmp"),
                    other = dir.Path("keep.txt");
  struct Case { bool clear; bool readOnlyStays; } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    for (const auto& p : {normal, ro, hidden, other}) Put(p, "x");
    CreateDirectoryA(dir.Path("folder.tmp").c_str(), nullptr);
    SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

    EXPECT_TRUE(DeleteFiles(dir.Path("*.tmp"), c.clear));
    EXPECT_FALSE(FileExists(normal));
    EXPECT_FALSE(FileExists(hidden));
    EXPECT_EQ(FileExists(ro), c.readOnlyStays) << "clear=" << c.clear;
    EXPECT_TRUE(FileExists(other));
    EXPECT_TRUE(DirectoryExists(dir.Path("folder.tmp")));  // folders never match
    SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(ro.c_str());
  }
  EXPECT_FALSE(DeleteFiles(dir.Path("*.none"), true));
  EXPECT_FALSE(DeleteFiles(dir.Path("no folder\\*.*"), true));

  // A file in use still counts as matched.
  const std::string busy = dir.Path("busy.log");
  Put(busy, "x");
  HeldFile other2(busy, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_TRUE(DeleteFiles(dir.Path("busy.*"), true));
  EXPECT_TRUE(FileExists(busy));
}

TEST(DeleteTree, RemovesNestedTreesAndHonoursReadOnlyFiles) {
  test::TempDir dir;
  struct Case { bool clear; bool gone; } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    const std::string root = dir.Path("SETUP_1");
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\sub dir").c_str(), nullptr);
    CreateDirectoryA((root + "\\sub dir\\deeper").c_str(), nullptr);
    CreateDirectoryA((root + "\\empty").c_str(), nullptr);
    Put(root + "\\Engine.exe", "x");
    Put(root + "\\sub dir\\a.txt", "x");
    Put(root + "\\sub dir\\deeper\\locked.txt", "x");
    SetFileAttributesA((root + "\\sub dir\\deeper\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(DeleteTree(root + "\\", c.clear), c.gone) << "clear=" << c.clear;
    EXPECT_EQ(DirectoryExists(root), !c.gone);
    if (!c.gone) {
      // Everything but the read-only file and the folders above it went.
      EXPECT_TRUE(FileExists(root + "\\sub dir\\deeper\\locked.txt"));
      EXPECT_FALSE(FileExists(root + "\\Engine.exe"));
      EXPECT_FALSE(DirectoryExists(root + "\\empty"));
    }
  }
  EXPECT_FALSE(DeleteTree(dir.Path("never made"), true));
  EXPECT_FALSE(DeleteTree("", true));

  // Short relative names are folders like any other.
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.path().c_str()));
  for (const char* name : {"a", "ab", "abc"}) {
    CreateDirectoryA(name, nullptr);
    Put(std::string(name) + "\\f.txt", "x");
    EXPECT_TRUE(DeleteTree(name, false)) << name;
    EXPECT_FALSE(DirectoryExists(dir.Path(name))) << name;
  }
  SetCurrentDirectoryA(previous);
}

HANDLE g_heldUntilTimer = nullptr;
void CALLBACK ReleaseHeldFile(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  CloseHandle(g_heldUntilTimer);
  g_heldUntilTimer = nullptr;
}

// A file that a program still holds keeps the folder; the removal tries again
// until it is let go (here by a timer that runs inside the wait) or the time is up.
TEST(DeleteTreeWithin, TriesAgainWhileAFileIsHeld) {
  test::TempDir dir;
  const std::string root = dir.Path("SETUP_2");
  CreateDirectoryA(root.c_str(), nullptr);
  Put(root + "\\Engine.exe", "x");
  {
    HeldFile held(root + "\\Engine.exe", FILE_SHARE_READ);
    EXPECT_FALSE(DeleteTreeWithin(root, false, 150));
    EXPECT_TRUE(FileExists(root + "\\Engine.exe"));
  }
  g_heldUntilTimer = CreateFileA((root + "\\Engine.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(g_heldUntilTimer, INVALID_HANDLE_VALUE);
  SetTimer(nullptr, 0, 200, ReleaseHeldFile);
  EXPECT_TRUE(DeleteTreeWithin(root, false, 10000));
  EXPECT_EQ(g_heldUntilTimer, nullptr) << "the timer did not run inside the removal";
  EXPECT_FALSE(DirectoryExists(root));
  EXPECT_TRUE(DeleteTreeWithin(root, false, 10000)) << "a folder that is not there is gone";
}

// Under Wine a folder link is a host symbolic link, which the system reports
// as a reparse point; the link is made by the host's own "ln" through Wine's
// path mapping, since Wine cannot make one through the Windows calls.
static bool MakeFolderLink(const std::string& link, const std::string& target) {
  using UnixNameFn = char*(CDECL*)(LPCWSTR);
  auto unixName = reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return false;
  auto toUnix = [&](const std::string& path) {
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = unixName(wide);
    std::string result = name ? name : "";
    if (name) HeapFree(GetProcessHeap(), 0, name);
    return result;
  };
  // The link is made inside an existing folder; its own name is appended after mapping.
  const std::string linkFolder = toUnix(link.substr(0, link.find_last_of('\\')));
  const std::string linkName = link.substr(link.find_last_of('\\') + 1);
  const std::string targetUnix = toUnix(target);
  if (linkFolder.empty() || targetUnix.empty()) return false;
  // A host program gives Wine no exit code to wait for: look for the link instead.
  test::RunAndWait("Z:\\bin\\ln -s \"" + targetUnix + "\" \"" + linkFolder + "/" + linkName + "\"", 10000, nullptr);
  for (int i = 0; i < 100; ++i, Sleep(50)) {
    const DWORD attributes = GetFileAttributesA(link.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }
  return false;
}

TEST(DeleteTree, UnlinksLinkedFoldersWithoutEnteringThem) {
  test::TempDir dir;
  const std::string outside = dir.Path("outside"), tree = dir.Path("tree");
  CreateDirectoryA(outside.c_str(), nullptr);
  CreateDirectoryA(tree.c_str(), nullptr);
  CreateDirectoryA((tree + "\\sub").c_str(), nullptr);
  Put(outside + "\\precious.txt", "keep");
  if (!MakeFolderLink(tree + "\\sub\\link", outside)) GTEST_SKIP() << "folder links cannot be made here";
  ASSERT_TRUE(FileExists(tree + "\\sub\\link\\precious.txt"));

  Put(tree + "\\sub\\own.txt", "x");

  // Wine cannot remove a host link to a folder, so the tree may stay behind
  // with the link in it; the result must say so, and the linked folder's
  // content must survive either way.
  const bool gone = DeleteTree(tree, true);
  EXPECT_EQ(gone, !DirectoryExists(tree));
  EXPECT_FALSE(FileExists(tree + "\\sub\\own.txt"));
  EXPECT_EQ(Slurp(outside + "\\precious.txt"), "keep");
}
