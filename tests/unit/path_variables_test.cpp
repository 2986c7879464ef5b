/*
 * Checks ExpandPathVariables and CollapseBackslashes against a fake PathValues whose system
 * folders, computer name, clock and path resolution are fixed in the test. Install folders come
 * from SetInstallDirs, not from the fake, so each test that expands text calls SetInstallDirs
 * first. Each row gives the input text, the expected text and whether the expansion should report
 * success, and ExpectExpansions runs every row with a backslash separator. The fake also records
 * each value asked for, so one test can show that only variables present in the text are looked
 * up.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "env/PathVariables.h"

using namespace stub;

namespace {

// Values chosen by the test; every lookup is recorded.
class TestValues : public PathValues {
 public:
  // Kinds missing from this map come back from Value as an empty string, which the
  // unresolvable-variable rows depend on.
  std::map<PathValue, std::string> values = {
      {PathValue::kWindowsDir, "C:\\Windows"},          {PathValue::kSystemDir, "C:\\Windows\\system32"},
      {PathValue::kProgramFilesDir, "C:\\Program Files"}, {PathValue::kComputerName, "BOX"},
      {PathValue::kTempDir, "C:\\Temp"},                  {PathValue::kOriginDir, "E:\\Setup"},
  };
  // Mutable because Value is const but must still record each kind asked for.
  mutable std::set<PathValue> asked;
  std::string Value(PathValue which) const override {
    asked.insert(which);
    auto found = values.find(which);
    return found == values.end() ? "" : found->second;
  }
  // A fixed moment, so the date rows can compare against constant text.
  DateTime Now() const override {
    DateTime when;
    when.year = 2025, when.month = 12, when.day = 9, when.hour = 14, when.minute = 3, when.second = 7;
    return when;
  }
  LocaleDateFormat Locale() const override { return LocaleDateFormat(); }
  // Resolves ".." steps of an absolute path; a relative one is taken from C:\Cur.
  std::string FullPath(const std::string& path) const override {
    // Only text with a drive letter at index 1 counts as absolute; "x" becomes "C:\Cur\x". Then
    // "C:\A\B\..\C" splits into C:, A, B, .., C, where ".." drops B, giving "C:\A\C".
    std::string full = path.size() > 1 && path[1] == ':' ? path : "C:\\Cur\\" + path;
    std::vector<std::string> parts;
    size_t start = 0;
    // The "<=" bound keeps the empty part after a trailing backslash, so "C:\x\" joins back to
    // "C:\x\".
    while (start <= full.size()) {
      const size_t end = std::min(full.find('\\', start), full.size());
      const std::string part = full.substr(start, end - start);
      if (part == "..") {
        // The first part is never removed, so "C:\.." stays "C:" and the drive is kept.
        if (parts.size() > 1) parts.pop_back();
      } else if (part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "\\" : "") + parts[i];
    return joined;
  }
};

struct Case {
  const char* text;
  const char* want;
  // Expected value of ok(); a row can produce text and still expect false when some variable was
  // not resolved.
  bool ok;
};

void ExpectExpansions(const std::vector<Case>& cases, const TestValues& values = TestValues()) {
  for (const Case& c : cases) {
    const PathExpansion result = ExpandPathVariables(c.text, "\\", values);
    EXPECT_EQ(result.text, c.want) << c.text;
    EXPECT_EQ(result.ok(), c.ok) << c.text;
  }
}

TEST(PathVariables, InstallFolderAndSeparatorRule) {
  // The three install folders are set through a free function, outside TestValues, so each test
  // sets them itself.
  SetInstallDirs("C:\\Prog", "C:\\Common", "");
  // The rows show that names ignore case, and a separator is added between a variable and a
  // following name but not before a backslash or a space. A prefix such as <Application Folder> or
  // <AbsoluteDir> adds nothing, and ".." steps are resolved after expansion.
  ExpectExpansions({
      {"C:\\A\\B\\..\\C", "C:\\A\\C", true},
      {"<InstallDir>", "C:\\Prog", true},
      {"<installdir>", "C:\\Prog", true},
      {"<InstallDir>App.exe", "C:\\Prog\\App.exe", true},
      {"<InstallDir>\\App.exe", "C:\\Prog\\App.exe", true},
      {"<InstallDir> /x", "C:\\Prog /x", true},
      {"\"<InstallDir>\"", "\"C:\\Prog\"", true},
      {"\"<InstallDir>\" ", "\"C:\\Prog\\\" ", true},
      {"<Application Folder><InstallDir>App.exe", "C:\\Prog\\App.exe", true},
      {"<AbsoluteDir>C:\\X\\App.exe", "C:\\X\\App.exe", true},
      {"<InstallCommonDir>Lib\\x.dll", "C:\\Common\\Lib\\x.dll", true},
      {"<WinDir>notepad.exe", "C:\\Windows\\notepad.exe", true},
      {"<WinSys32Dir>x.exe <WinDir>y", "C:\\Windows\\system32\\x.exe C:\\Windows\\y", true},
      {"<OriginDrive>x", "E:\\x", true},
      {"<OriginDisk>\\x", "E:\\x", true},
      {"\\\\srv\\share\\<ComputerName>\\x.exe", "\\\\srv\\share\\BOX\\x.exe", true},
      {"<InstallDir>sub\\..\\App.exe", "C:\\Prog\\App.exe", true},
  });
}

TEST(PathVariables, DrivesOfTheInstallFolder) {
  SetInstallDirs("D:\\Apps\\Prod", "", "");
  // Both forms reduce D:\Apps\Prod to its drive, D:.
  ExpectExpansions({{"<InstallDrive>App.exe", "D:\\App.exe", true}, {"<InstallDisk>\\App.exe", "D:\\App.exe", true}});
}

TEST(PathVariables, UnresolvableVariablesFailTheExpansion) {
  SetInstallDirs("", "", "");
  // A variable with no value expands to nothing but leaves the rest of the text and fails the
  // result. An unknown name stays in the text as written.
  ExpectExpansions({
      {"<InstallDir>App.exe", "\\App.exe", false},  // never set
      {"<RunTimeDir_3>", "", false},
      {"<RunTimeDir_3>App.exe", "\\App.exe", false},
      {"<CommonFilesDir>App", "\\App", false},      // missing registry value
      {"<EnteredUserName>C:\\x", "C:\\x", false},   // known nowhere in this system
      {"C:\\<LastExecutableExitCode>.log", "C:\\0.log", true},
      {"App.exe", "App.exe", false},                // no absolute path
      {"<NoSuchName>\\x", "<NoSuchName>\\x", false},
      {"C:\\<Date=9>\\x", "C:\\<Date=9>\\x", false},
  });
}

TEST(PathVariables, OnlyTheFirstDateIsExpanded) {
  SetInstallDirs("", "", "");
  // After the first <Date=…>, later ones are kept literally and the result fails, as the second
  // row shows.
  ExpectExpansions({
      {"C:\\Log<Date=6>.txt", "C:\\Log2025-12-09.txt", true},
      {"C:\\<Date=1>-<Date=2>", "C:\\09-12-25-<Date=2>", false},
      {"C:\\<Date=#>", "C:\\09/December/2025", true},
      {"C:\\<Date=0>", "C:\\9474", true},
      {"C:\\<Date=7>", "C:\\2025-12-09 14:03:07", true},
  });
}

TEST(PathVariables, ListsResolveItemByItem) {
  SetInstallDirs("", "", "");
  // Without a closing "|", the whole text goes to FullPath as one relative path: "C:\Cur\" is put
  // in front, and the ".." removes A between "|C:" and "B|C:".
  ExpectExpansions({
      {"|C:\\A\\..\\B|C:\\X|", "|C:\\B|C:\\X|", true},
      {"|C:\\A\\..\\B|C:\\X", "C:\\Cur\\|C:\\B|C:\\X", true},  // no closing "|": one path
  });
}

TEST(PathVariables, OnlyTheVariablesThatOccurAreLookedUp) {
  SetInstallDirs("C:\\Prog", "", "");
  TestValues values;
  ExpandPathVariables("<InstallDir>App.exe", "\\", values);
  // <InstallDir> comes from SetInstallDirs, so no PathValues lookup happens for it.
  EXPECT_TRUE(values.asked.empty());
  ExpandPathVariables("<UserDesktopDir>x", "\\", values);
  EXPECT_EQ(values.asked, (std::set<PathValue>{PathValue::kUserDesktopDir}));
}

TEST(PathVariables, CollapseKeepsSharesAndListItems) {
  TestValues values;
  struct Row { const char* text; const char* want; } rows[] = {
      {"\\\\srv\\\\x", "\\\\srv\\x"},
      {"C:\\\\\\x", "C:\\x"},
      {"|a|\\\\srv\\x|", "|a|\\\\srv\\x|"},
      {"C:\\x\\\\", "C:\\x\\\\"},  // the last two characters are never a pair
      {"ab", "ab"},
  };
  // The rows show that a leading pair of backslashes opening a share stays doubled, both at the
  // start and after a list "|". Other runs shrink to one.
  for (const Row& r : rows) EXPECT_EQ(CollapseBackslashes(r.text, values), r.want) << r.text;
}

}  // namespace
