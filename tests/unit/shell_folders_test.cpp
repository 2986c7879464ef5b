/*
 * Checks the folder getters of ShellFolders against ChosenFolders, a FolderSource whose shell
 * answers, existing directories, registry values, Windows and system folders, owner name and lead
 * bytes each test sets by hand. Most getters take the source and a flag, and the tests expect the
 * flagged result to be the same path plus one trailing backslash. The cases trace how a getter
 * picks its result: a shell answer counts only when that folder exists, parents and grandparents
 * are climbed only through existing folders, and with no usable answer the chain ends under the
 * Windows folder or the owner's profile there. FixTrailingBackslash and the command-line and
 * folder-part helpers are checked on their own.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "env/ShellFolders.h"

using namespace stub;

namespace {

// A machine whose every answer the test chooses. Folder names compare exactly.
struct ChosenFolders : FolderSource {
  // Answers for the two shell queries, keyed by folder id; an id missing from a map answers an
  // empty string, through Find.
  std::map<uint32_t, std::string> shellPaths, specialFolders;
  // DirectoryExists matches these strings exactly, so a folder spelled with a trailing backslash
  // and the same folder without one are different entries.
  std::set<std::string> existing;
  std::map<std::string, std::string> registry;  // key + "|" + value name
  // Every test starts from these; the Windows folder is not in existing unless the test adds it.
  std::string windows = "C:\\WINDOWS", system = "C:\\WINDOWS\\system32", owner = "Owner";
  // Empty by default, so IsLeadByte says no to every byte.
  std::set<unsigned char> leadBytes;

  std::string ShellFolderPath(uint32_t id) const override { return Find(shellPaths, id); }
  std::string ShellSpecialFolder(uint32_t id) const override { return Find(specialFolders, id); }
  bool DirectoryExists(const std::string& path) const override { return existing.count(path) > 0; }
  std::string WindowsDir() const override { return windows; }
  std::string SystemDir() const override { return system; }
  std::string RegistryText(const char* path, const char* valueName) const override {
    auto found = registry.find(std::string(path) + "|" + valueName);
    return found == registry.end() ? "" : found->second;
  }
  std::string RegisteredOwner() const override { return owner; }
  bool IsLeadByte(unsigned char c) const override { return leadBytes.count(c) > 0; }

  // Shared lookup for both id maps: an unknown id gives an empty string, which the getters are
  // tested to treat as having no answer.
  template <typename Map>
  static std::string Find(const Map& map, uint32_t id) {
    auto found = map.find(id);
    return found == map.end() ? "" : found->second;
  }
  // Adds each folder exactly as spelled; none of its parents is added.
  void Exist(std::initializer_list<const char*> folders) {
    for (const char* folder : folders) existing.insert(folder);
  }
};

using Getter = std::string (*)(const FolderSource&, bool);

// Lead-byte test for FixTrailingBackslash: only 0x81 starts a double-byte character, so a
// backslash right after it is that character's second byte.
bool LeadIs81(unsigned char c) { return c == 0x81; }

}  // namespace

// Without the flag one trailing backslash is removed, and with it one is added if absent. Paths
// under 3 characters never lose one and get one added even when they already end in a backslash. A
// backslash after a lead byte does not count as trailing.
TEST(FixTrailingBackslash, KeepsShortPathsAndSecondBytesOfDoubleByteCharacters) {
  struct Case { std::string path; bool add; std::string want; } cases[] = {
      {"C:\\", false, "C:"},
      {"C:\\", true, "C:\\"},
      {"C:", true, "C:\\"},
      {"C:", false, "C:"},
      {"D:\\Apps\\", false, "D:\\Apps"},
      {"D:\\Apps", true, "D:\\Apps\\"},
      {"D:\\Apps\\\\", false, "D:\\Apps\\"},  // only one backslash is removed
      {"\\", true, "\\\\"},                   // fewer than 3 characters: never shortened
      {"\\\\", false, "\\\\"},
      {"", true, "\\"},
      {"", false, ""},
      {"C:\\x\x81\\", false, "C:\\x\x81\\"},  // the backslash is the second byte of a character
      {"C:\\x\x81\\", true, "C:\\x\x81\\\\"},
      {"C:\\x\x82\\", false, "C:\\x\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixTrailingBackslash(c.path, c.add, LeadIs81), c.want) << c.path;
  // With no lead-byte test every byte stands alone, so the same backslash now counts as trailing
  // and is removed.
  EXPECT_EQ(FixTrailingBackslash("C:\\x\x81\\", false, nullptr), "C:\\x\x81");
}

TEST(ShellFolders, ShellAnswersThatExistAreTakenWithOrWithoutBackslash) {
  ChosenFolders m;
  // Every answer is marked existing below, so each getter should take its answer unchanged apart
  // from the trailing backslash.
  m.shellPaths = {{kFolderPersonal, "C:\\Users\\Owner\\Documents"},
                  {kFolderAppData, "C:\\Users\\Owner\\AppData\\Roaming\\"},  // the shell's own backslash goes too
                  {kFolderLocalAppData, "C:\\Users\\Owner\\AppData\\Local"},
                  {kFolderCommonAppData, "C:\\ProgramData"},
                  {kFolderCommonDocuments, "C:\\Users\\Public\\Documents"}};
  m.specialFolders = {{kFolderStartMenu, "C:\\SM"},   {kFolderCommonStartMenu, "C:\\CSM"},
                      {kFolderPrograms, "C:\\P"},     {kFolderCommonPrograms, "C:\\CP"},
                      {kFolderDesktop, "C:\\D"},      {kFolderCommonDesktop, "C:\\CD"}};
  // Entries go in exactly as the shell spells them, so the AppData folder exists only with its
  // trailing backslash.
  for (const auto& entry : m.shellPaths) m.existing.insert(entry.second);
  for (const auto& entry : m.specialFolders) m.existing.insert(entry.second);
  // The folders that User, DocumentsAndSettings and AllUsers climb to must exist too: the
  // Documents answer's parent and grandparent, and C:, the parent of C:\ProgramData.
  m.Exist({"C:\\Users\\Owner", "C:\\Users", "C:"});

  // User is the parent of the Documents answer and DocumentsAndSettings is its grandparent.
  // AllUsers is the parent of the all-users AppData answer, here the bare drive C:.
  struct Case { const char* name; Getter getter; const char* want; } cases[] = {
      {"MyDocuments", GetMyDocumentsDir, "C:\\Users\\Owner\\Documents"},
      {"UserAppData", GetUserAppDataDir, "C:\\Users\\Owner\\AppData\\Roaming"},
      {"UserLocalAppData", GetUserLocalAppDataDir, "C:\\Users\\Owner\\AppData\\Local"},
      {"AllUsersAppData", GetAllUsersAppDataDir, "C:\\ProgramData"},
      {"AllUsersDocuments", GetAllUsersDocumentsDir, "C:\\Users\\Public\\Documents"},
      {"User", GetUserDir, "C:\\Users\\Owner"},
      {"DocumentsAndSettings", GetDocumentsAndSettingsDir, "C:\\Users"},
      {"AllUsers", GetAllUsersDir, "C:"},  // the parent of a folder in a drive root
      {"UserStartMenu", GetUserStartMenuDir, "C:\\SM"},
      {"AllUsersStartMenu", GetAllUsersStartMenuDir, "C:\\CSM"},
      {"UserPrograms", GetUserStartProgramMenuDir, "C:\\P"},
      {"AllUsersPrograms", GetAllUsersStartProgramMenuDir, "C:\\CP"},
      {"UserDesktop", GetUserDesktopDir, "C:\\D"},
      {"AllUsersDesktop", GetAllUsersDesktopDir, "C:\\CD"},
  };
  // Each getter is called both ways; the flag adds exactly one backslash, even to the bare drive
  // C:.
  for (const auto& c : cases) {
    EXPECT_EQ(c.getter(m, false), c.want) << c.name;
    EXPECT_EQ(c.getter(m, true), std::string(c.want) + "\\") << c.name;
  }
}

TEST(ShellFolders, EachGetterAsksItsOwnIdOfItsOwnQuery) {
  // The ids are the shell's numbers (the folder-path ones with the create flag
  // 0x8000); each getter is answered for its one id only, and must take that
  // answer (or its parent or grandparent) and nothing the other query says.
  enum Query { FolderPath, SpecialFolder };
  // Both queries hold an answer at the same id. The one not meant for the getter names X:\Other,
  // which exists, so reading the wrong query would return it instead of the expected path.
  struct Case { const char* name; Getter getter; Query query; uint32_t id; const char* want; } cases[] = {
      {"MyDocuments", GetMyDocumentsDir, FolderPath, 0x8005, "X:\\Top\\Mid\\Answer"},
      {"User", GetUserDir, FolderPath, 0x8005, "X:\\Top\\Mid"},
      {"DocumentsAndSettings", GetDocumentsAndSettingsDir, FolderPath, 0x8005, "X:\\Top"},
      {"UserAppData", GetUserAppDataDir, FolderPath, 0x801A, "X:\\Top\\Mid\\Answer"},
      {"UserLocalAppData", GetUserLocalAppDataDir, FolderPath, 0x801C, "X:\\Top\\Mid\\Answer"},
      {"AllUsersAppData", GetAllUsersAppDataDir, FolderPath, 0x8023, "X:\\Top\\Mid\\Answer"},
      {"AllUsers", GetAllUsersDir, FolderPath, 0x8023, "X:\\Top\\Mid"},
      {"AllUsersDocuments", GetAllUsersDocumentsDir, FolderPath, 0x802E, "X:\\Top\\Mid\\Answer"},
      {"UserStartMenu", GetUserStartMenuDir, SpecialFolder, 0x0B, "X:\\Top\\Mid\\Answer"},
      {"AllUsersStartMenu", GetAllUsersStartMenuDir, SpecialFolder, 0x16, "X:\\Top\\Mid\\Answer"},
      {"UserPrograms", GetUserStartProgramMenuDir, SpecialFolder, 0x02, "X:\\Top\\Mid\\Answer"},
      {"AllUsersPrograms", GetAllUsersStartProgramMenuDir, SpecialFolder, 0x17, "X:\\Top\\Mid\\Answer"},
      {"UserDesktop", GetUserDesktopDir, SpecialFolder, 0x10, "X:\\Top\\Mid\\Answer"},
      {"AllUsersDesktop", GetAllUsersDesktopDir, SpecialFolder, 0x19, "X:\\Top\\Mid\\Answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChosenFolders m;
    // C:\WINDOWS exists, so a getter that ignored its answer would fall back to a path under it
    // and fail the comparison.
    m.Exist({"C:\\WINDOWS", "X:\\Top\\Mid\\Answer", "X:\\Top\\Mid", "X:\\Top", "X:\\Other"});
    // These are references into m, so the assignments below fill the very maps the getter reads.
    auto& asked = c.query == FolderPath ? m.shellPaths : m.specialFolders;
    auto& other = c.query == FolderPath ? m.specialFolders : m.shellPaths;
    asked[c.id] = "X:\\Top\\Mid\\Answer";
    other[c.id] = "X:\\Other";
    // Only the unflagged result is checked here; the other tests cover the added backslash.
    EXPECT_EQ(c.getter(m, false), c.want);
  }
}

TEST(ShellFolders, WithoutAnyShellAnswerEveryChainEndsUnderTheWindowsFolder) {
  ChosenFolders m;  // no shell functions, only the Windows folder exists
  m.Exist({"C:\\WINDOWS"});
  // With no answers each getter takes its last candidate without checking that it exists: none of
  // these subfolders is in existing, yet each is returned. Local and all-users AppData end in the
  // same Application Data folder. No owner profile exists under Profiles, so the profile fallback
  // is the Windows folder itself.
  struct Case { const char* name; Getter getter; const char* want; } cases[] = {
      {"ProfileFallback", GetProfileFallbackDir, "C:\\WINDOWS"},
      {"MyDocuments", GetMyDocumentsDir, "C:\\WINDOWS\\My Documents"},
      {"UserAppData", GetUserAppDataDir, "C:\\WINDOWS\\Application Data"},
      {"UserLocalAppData", GetUserLocalAppDataDir, "C:\\WINDOWS\\Application Data"},
      {"AllUsersAppData", GetAllUsersAppDataDir, "C:\\WINDOWS\\Application Data"},
      {"AllUsersDocuments", GetAllUsersDocumentsDir, "C:\\WINDOWS\\Documents"},
      {"User", GetUserDir, "C:\\WINDOWS"},
      {"DocumentsAndSettings", GetDocumentsAndSettingsDir, "C:\\WINDOWS"},
      {"AllUsers", GetAllUsersDir, "C:\\WINDOWS"},
      {"UserStartMenu", GetUserStartMenuDir, "C:\\WINDOWS\\Start Menu"},
      {"AllUsersStartMenu", GetAllUsersStartMenuDir, "C:\\WINDOWS\\Start Menu"},
      {"UserPrograms", GetUserStartProgramMenuDir, "C:\\WINDOWS\\Start Menu\\Programs"},
      {"AllUsersPrograms", GetAllUsersStartProgramMenuDir, "C:\\WINDOWS\\Start Menu\\Programs"},
      {"UserDesktop", GetUserDesktopDir, "C:\\WINDOWS\\Desktop"},
      {"AllUsersDesktop", GetAllUsersDesktopDir, "C:\\WINDOWS\\Desktop"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.getter(m, false), c.want) << c.name;
    EXPECT_EQ(c.getter(m, true), std::string(c.want) + "\\") << c.name;
  }
}

// The owner's name picks a folder under C:\WINDOWS\Profiles. Once that folder exists, it replaces
// the Windows folder as the base of the user's chains.
TEST(ShellFolders, OlderSystemsUseTheOwnersProfileFolder) {
  ChosenFolders m;
  m.owner = "Ann Smith";
  m.Exist({"C:\\WINDOWS", "C:\\WINDOWS\\Profiles\\Ann Smith"});
  EXPECT_EQ(GetProfileFallbackDir(m, true), "C:\\WINDOWS\\Profiles\\Ann Smith\\");
  EXPECT_EQ(GetUserAppDataDir(m, false), "C:\\WINDOWS\\Profiles\\Ann Smith\\Application Data");
  EXPECT_EQ(GetMyDocumentsDir(m, false), "C:\\WINDOWS\\Profiles\\Ann Smith\\My Documents");
  EXPECT_EQ(GetUserDir(m, false), "C:\\WINDOWS\\Profiles\\Ann Smith");
  // The user's start menu is looked for in that profile first.
  m.Exist({"C:\\WINDOWS\\Profiles\\Ann Smith\\Start Menu"});
  EXPECT_EQ(GetUserStartMenuDir(m, false), "C:\\WINDOWS\\Profiles\\Ann Smith\\Start Menu");
  // The profile has no Desktop and there is no all-users answer, so the chain ends at the
  // all-users desktop under the Windows folder. That folder is taken though it does not exist.
  EXPECT_EQ(GetUserDesktopDir(m, false), "C:\\WINDOWS\\Desktop");  // neither exists: the last is taken
}

TEST(ShellFolders, ShellAnswersNamingMissingFoldersFallBack) {
  ChosenFolders m;
  // Of these answers only C:\ProgramData exists, so the others fall back, and AllUsers becomes its
  // parent C:.
  m.shellPaths = {{kFolderPersonal, "C:\\Gone\\Documents"}, {kFolderCommonAppData, "C:\\ProgramData"}};
  m.specialFolders = {{kFolderCommonStartMenu, "C:\\Gone\\Start"}, {kFolderDesktop, "C:\\Gone\\Desktop"}};
  m.Exist({"C:\\WINDOWS", "C:\\ProgramData", "C:"});
  // The Documents answer is missing, so there is nothing to climb from and the profile fallback,
  // here the Windows folder, is taken.
  EXPECT_EQ(GetUserDir(m, false), "C:\\WINDOWS");
  EXPECT_EQ(GetMyDocumentsDir(m, false), "C:\\WINDOWS\\My Documents");
  EXPECT_EQ(GetAllUsersDir(m, false), "C:");
  EXPECT_EQ(GetAllUsersDir(m, true), "C:\\");
  // The all-users start menu answer is missing, so the name is appended to the AllUsers folder C:
  // with a single backslash between them.
  EXPECT_EQ(GetAllUsersStartMenuDir(m, false), "C:\\Start Menu");
  EXPECT_EQ(GetAllUsersStartMenuDir(m, true), "C:\\Start Menu\\");
  // The user's desktop: not in the profile (C:\WINDOWS\Desktop missing), so the all-users one.
  EXPECT_EQ(GetUserDesktopDir(m, false), "C:\\Desktop");
  // Once the profile's own Desktop exists, it is preferred over the all-users one.
  m.Exist({"C:\\WINDOWS\\Desktop"});
  EXPECT_EQ(GetUserDesktopDir(m, false), "C:\\WINDOWS\\Desktop");
}

// Climbing from the Documents answer checks the parent and the grandparent for existence; at the
// first missing one it falls back to the profile.
TEST(ShellFolders, DocumentsAndSettingsClimbsOnlyThroughExistingFolders) {
  ChosenFolders m;
  m.shellPaths = {{kFolderPersonal, "D:\\Home\\Owner\\Documents"}};
  m.Exist({"C:\\WINDOWS", "D:\\Home\\Owner\\Documents", "D:\\Home\\Owner"});
  // The grandparent D:\Home does not exist: the profile fallback is taken.
  EXPECT_EQ(GetDocumentsAndSettingsDir(m, false), "C:\\WINDOWS");
  m.Exist({"D:\\Home"});
  EXPECT_EQ(GetDocumentsAndSettingsDir(m, true), "D:\\Home\\");
  EXPECT_EQ(GetUserDir(m, true), "D:\\Home\\Owner\\");
}

// System16 drops any trailing backslash and the last "32" from the system folder, then tries a
// folder spelled System. If neither exists, the system folder is returned unchanged.
TEST(ShellFolders, System16AndFonts) {
  struct Case { const char* system; std::vector<const char*> existing; const char* want; } cases[] = {
      {"C:\\WINDOWS\\system32", {"C:\\WINDOWS\\system"}, "C:\\WINDOWS\\system"},
      {"C:\\WIN32\\system32", {"C:\\WIN32\\system"}, "C:\\WIN32\\system"},  // the last "32" goes
      {"C:\\WINDOWS\\system32\\", {"C:\\WINDOWS\\system"}, "C:\\WINDOWS\\system"},
      {"C:\\WINDOWS\\SYSTEM", {"C:\\WINDOWS\\System"}, "C:\\WINDOWS\\System"},
      {"C:\\WINDOWS\\system32", {"C:\\WINDOWS\\System"}, "C:\\WINDOWS\\System"},
      {"C:\\WINDOWS\\system32", {}, "C:\\WINDOWS\\system32"},
  };
  for (const auto& c : cases) {
    ChosenFolders m;
    m.system = c.system;
    for (const char* folder : c.existing) m.existing.insert(folder);
    EXPECT_EQ(GetSystem16Dir(m), c.want) << c.system;
  }

  ChosenFolders m;
  // Fonts comes from the registry value only when that folder exists; otherwise the Windows
  // folder's Fonts is returned without an existence check.
  EXPECT_EQ(GetFontDir(m), "C:\\WINDOWS\\Fonts");  // no registry value
  m.registry[std::string(PackedText(kUserShellFoldersKey)) + "|Fonts"] = "D:\\Fonts";
  EXPECT_EQ(GetFontDir(m), "C:\\WINDOWS\\Fonts");  // a value naming a missing folder
  m.Exist({"D:\\Fonts"});
  EXPECT_EQ(GetFontDir(m), "D:\\Fonts");
}

// These three return registry values as stored: empty when absent, a trailing backslash kept, and
// a missing folder not checked.
TEST(ShellFolders, RegistryFoldersAreTakenAsStored) {
  ChosenFolders m;
  EXPECT_EQ(GetProgramFilesDir(m), "");
  EXPECT_EQ(GetCommonFilesDir(m), "");
  EXPECT_EQ(GetStartMenuDir(m), "");
  m.registry[std::string(PackedText(kCurrentVersionKey)) + "|ProgramFilesDir"] = "C:\\Program Files\\";
  m.registry[std::string(PackedText(kCurrentVersionKey)) + "|CommonFilesDir"] = "C:\\Program Files\\Common Files";
  m.registry[std::string(PackedText(kStartMenuShellFoldersKey)) + "|Start Menu"] = "C:\\Missing\\Start Menu";
  EXPECT_EQ(GetProgramFilesDir(m), "C:\\Program Files\\");
  EXPECT_EQ(GetCommonFilesDir(m), "C:\\Program Files\\Common Files");
  EXPECT_EQ(GetStartMenuDir(m), "C:\\Missing\\Start Menu");
}

TEST(ShellFolders, WindowsAndSystemFoldersGetExactlyOneBackslash) {
  ChosenFolders m;
  // A Windows folder in a drive root loses its backslash without the flag, leaving the bare drive,
  // just as FixTrailingBackslash treats C:\.
  m.windows = "C:\\";  // Windows installed in a drive root
  EXPECT_EQ(GetWindowsDir(m, false), "C:");
  EXPECT_EQ(GetWindowsDir(m, true), "C:\\");
  m.system = "C:\\SYSTEM\\";
  EXPECT_EQ(GetSystemDir(m, false), "C:\\SYSTEM");
  EXPECT_EQ(GetSystemDir(m, true), "C:\\SYSTEM\\");
}

// The switch name matches ignoring case and any blanks after its "/" and before its "=". The value
// runs to the next "/", then blanks and quotes are trimmed from both ends. A missing "=" or a
// different name gives an empty string.
TEST(OriginExe, ReadFromTheWholeCommandLine) {
  struct Case { const char* line; const char* want; } cases[] = {
      {"C:\\Temp\\stub.exe /OriginExe=\"C:\\Down Loads\\Setup.exe\"", "C:\\Down Loads\\Setup.exe"},
      {"\"C:\\Temp\\stub.exe\" /S /OriginExe=\"C:\\Down Loads\\Setup.exe\" /TH_ID=5", "C:\\Down Loads\\Setup.exe"},
      {"stub.exe / originexe = C:\\a b\\S.exe /x", "C:\\a b\\S.exe"},  // blanks after "/" and before "="
      {"stub.exe /ORIGINEXE=D:\\Setup.exe", "D:\\Setup.exe"},
      {"stub.exe /OriginExe=\"\"C:\\q.exe\"\"", "C:\\q.exe"},  // every quote at both ends goes
      {"stub.exe /OriginExe=C:/dir/Setup.exe", "C:"},            // the value ends at the next "/"
      {"stub.exe /OriginExe=", ""},
      {"stub.exe /OriginExe", ""},
      {"stub.exe /Origin=C:\\x.exe", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OriginExeFromCommandLine(c.line), c.want) << c.line;
}

// The result keeps the last backslash or colon, so a file name can be appended directly; a bare
// name gives an empty folder.
TEST(FolderPart, UpToTheLastBackslashOrColon) {
  EXPECT_EQ(FolderPart("C:\\Down Loads\\Setup.exe"), "C:\\Down Loads\\");
  EXPECT_EQ(FolderPart("C:Setup.exe"), "C:");
  EXPECT_EQ(FolderPart("Setup.exe"), "");
  EXPECT_EQ(FolderPart("C:\\"), "C:\\");
}
