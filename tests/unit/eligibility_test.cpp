/*
 * Checks GetOkToPerformAU, which runs a chain of tests deciding whether an update may go ahead and
 * stops at the first that fails, reporting that test's code and text; code 6 means every test
 * passed. Check holds everything one run needs: two in-memory INI stores for the original and
 * information files, the overrides, the context, and size tables for folder paths and web
 * addresses. Its constructor builds a setup in which every test passes, and each case changes one
 * thing. Run wraps the stores in OriginalSettings and InfoSettings and measures sizes through
 * Probe, which logs each path or address it is asked about.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "update/Eligibility.h"
#include "update/UpdateSource.h"
#include "util/Text.h"

using namespace stub;

namespace {

class MapIni : public IniStore {
 public:
  // Keys are the upper-cased "section/key", so lookups ignore case, and an empty stored value
  // reads as the fallback.
  std::string Read(const char* section, const char* key, const std::string& fallback) const override {
    auto found = values.find(UpperCaseAscii(std::string(section) + "/" + key));
    return found == values.end() || found->second.empty() ? fallback : found->second;
  }
  bool Write(const char* section, const char* key, const std::string& value) override {
    values[UpperCaseAscii(std::string(section) + "/" + key)] = value;
    return true;
  }
  std::map<std::string, std::string> values;
};

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "|";
  return text;
}

// The two files of a check, its context and the sizes at the source.
struct Check {
  std::shared_ptr<MapIni> original = std::make_shared<MapIni>();
  std::shared_ptr<MapIni> info = std::make_shared<MapIni>();
  SettingOverrides overrides;
  CheckContext context;
  std::map<std::string, int64_t> folderFiles;  // path -> size
  std::map<std::string, int64_t> webFiles;     // address -> size
  bool connected = true;
  std::vector<std::string> asked;              // every address whose size was asked

  // The passing setup: version 5 going to 6, different stamps 100 and 101, a folder base of
  // C:\Rel, and a published size of 5000 that matches the file found there.
  Check() {
    Orig("VersionOriginal", "5");
    Orig("Stamp", "100");
    Info("VersionNew", "6");
    Info("Stamp", "101");
    Info("DownloadURL_UPDATE", "C:\\Rel");
    Info("NameOfUpdateFile", "Prod-6.exe");
    Info("SizeOfUpdateFile", "5000");
    folderFiles["C:\\Rel\\Prod-6.exe"] = 5000;
    context.now = 100000;
    // The agent's own file names, which an update file name must not match.
    context.ownFileNames = AgentOwnFileNames("Prod.AutoUpdate.exe", "Prod.original", "Prod.info");
  }
  void Orig(const std::string& key, const std::string& value) { original->Write("OriginalSetup", key.c_str(), value); }
  void Info(const std::string& key, const std::string& value) { info->Write("NewSetup", key.c_str(), value); }

  // The sizes above, noting each address asked.
  class Probe : public SizeProbe {
   public:
    explicit Probe(Check& check) : check_(check) {}
    int64_t FolderFileSize(const std::string& path) const override { return Size(check_.folderFiles, path); }
    bool InternetConnected() const override { return check_.connected; }
    int64_t WebFileSize(const std::string& address) const override { return Size(check_.webFiles, address); }

   private:
    // Logs the address before the lookup, so even a missing file counts as asked; a missing entry
    // measures -1.
    int64_t Size(const std::map<std::string, int64_t>& files, const std::string& address) const {
      check_.asked.push_back(address);
      auto found = files.find(address);
      return found == files.end() ? int64_t(-1) : found->second;
    }
    Check& check_;
  };
  // Passing false for fetched stands for a failed download of the information file.
  Eligibility Run(bool fetched = true) {
    return GetOkToPerformAU(fetched, OriginalSettings(original, LocaleDateFormat()), InfoSettings(info, overrides),
                            context, Probe(*this));
  }
};

TEST(Eligibility, EachTestStopsTheChainWithItsCode) {
  struct Case {
    const char* what;
    void (*change)(Check&);
    bool fetched;
    int code;
    const char* text;
  } cases[] = {
      {"all pass", [](Check&) {}, true, 6, "OK"},
      {"fetch failed", [](Check&) {}, false, 0, "Error downloading .INFO file"},
      {"no original file", [](Check& c) { c.original->values.clear(); }, true, 1, "Error reading .ORIGINAL file"},
      {"same stamp, no re-ask", [](Check& c) { c.Info("Stamp", "100"); }, true, 2, "Too early for retesting"},
      {"same stamp, interval 0 never re-asks",
       [](Check& c) {
         // ReAskSecondsInterval is left unset here, so the interval reads as 0 and a re-ask is
         // never due.
         c.Info("Stamp", "100");
         c.Orig("ReAskSecondsLast", "1");
       },
       true, 2, "Too early for retesting"},
      {"same stamp, re-ask due",
       [](Check& c) {
         // Now is 100000, which is 99000 seconds after the last re-ask and well past the 60-second
         // interval.
         c.Info("Stamp", "100");
         c.Orig("ReAskSecondsLast", "1000");
         c.Orig("ReAskSecondsInterval", "60");
       },
       true, 6, "OK"},
      {"same stamp, user asked",
       [](Check& c) {
         c.Info("Stamp", "100");
         // A check the user asked for passes even when the stamp is the same.
         c.context.interactive = true;
       },
       true, 6, "OK"},
      {"same version", [](Check& c) { c.Info("VersionNew", "5"); }, true, 3,
       "New version is not higher then old version"},
      {"lower version", [](Check& c) { c.Info("VersionNew", "4"); }, true, 3,
       "New version is not higher then old version"},
      {"in valid versions", [](Check& c) { c.Info("ValidVersions", "4,5,7"); }, true, 6, "OK"},
      {"16 is not in 5,6,7", [](Check& c) {
         // ValidVersions is matched against the original version. The default 5 is in 4,5,7, but
         // 16 is not in 5,6,7, and a list entry with a blank in front of it never matches.
         c.Orig("VersionOriginal", "16");
         c.Info("VersionNew", "17");
         c.Info("ValidVersions", "5,6,7");
       }, true, 4, "\"Valid for version\" mismatch"},
      {"blank in the list", [](Check& c) { c.Info("ValidVersions", "4, 5"); }, true, 4,
       "\"Valid for version\" mismatch"},
      {"size off by 100", [](Check& c) { c.Info("SizeOfUpdateFile", "4900"); }, true, 5, "Download file size error"},
      {"size off by 99", [](Check& c) { c.Info("SizeOfUpdateFile", "5099"); }, true, 6, "OK"},
      {"size cannot be told, published 0",
       [](Check& c) {
         // With no file to measure, the size is -1, which matches only a published size of 0.
         c.folderFiles.clear();
         c.Info("SizeOfUpdateFile", "0");
       },
       true, 6, "OK"},
      {"size cannot be told, published above 0", [](Check& c) { c.folderFiles.clear(); }, true, 5,
       "Download file size error"},
  };
  // Every case starts from the passing setup with one change applied, and ok() must agree with
  // whether the code is 6.
  for (const Case& test : cases) {
    Check check;
    test.change(check);
    const Eligibility result = check.Run(test.fetched);
    EXPECT_EQ(result.code, test.code) << test.what;
    EXPECT_EQ(result.text, test.text) << test.what;
    EXPECT_EQ(result.ok(), test.code == 6) << test.what;
  }
}

TEST(Eligibility, ReAskIsDueOnlyAfterTheInterval) {
  // A re-ask is due only when now minus last exceeds the interval, so 61 seconds later is due and
  // 60 seconds later is not. An interval of 0 or below is never due, and the last case is only 10
  // seconds apart at the top of the range.
  struct Case { int64_t now, last, interval; bool due; } cases[] = {
      {1060, 1000, 60, false}, {1061, 1000, 60, true}, {999999, 1000, 0, false},
      {999999, 1000, -5, false}, {INT64_MAX, INT64_MAX - 10, 60, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReAskDue(c.now, c.last, c.interval), c.due) << c.now << " " << c.interval;
}

TEST(Eligibility, SizesMatchWithinLessThan100Bytes) {
  // Sizes match when they differ by less than 100 bytes. So 1000000 and 1000050 match while 999950
  // and 1000050 do not, and 0 and -1 match with a difference of 1.
  struct Case { int32_t expected; int64_t actual; bool match; } cases[] = {
      {1000000, 1000050, true}, {999950, 1000050, false}, {0, -1, true}, {5000, -1, false},
      {INT32_MIN, INT64_C(0x80000000), true},  // the low 32 bits of the measured size
  };
  for (const Case& c : cases) EXPECT_EQ(SizesMatch(c.expected, c.actual), c.match) << c.expected << " " << c.actual;
}

TEST(Eligibility, SizeIsMeasuredWhereTheDownloadLooks) {
  struct Case {
    const char* what;
    void (*change)(Check&);
    std::vector<std::string> asked;
    int code;
  } cases[] = {
      {"folder first", [](Check&) {}, {"C:\\Rel\\Prod-6.exe"}, 6},
      {"a folder base is never asked over the web", [](Check& c) { c.folderFiles.clear(); },
       {"C:\\Rel\\Prod-6.exe"}, 5},
      {"web after the folder",
       [](Check& c) {
         // A web base is first tried as a folder path joined with a backslash, and only then over
         // the web, joined with a slash.
         c.Info("DownloadURL_UPDATE", "http://127.0.0.1/rel");
         c.webFiles["http://127.0.0.1/rel/Prod-6.exe"] = 5000;
       },
       {"http://127.0.0.1/rel\\Prod-6.exe", "http://127.0.0.1/rel/Prod-6.exe"}, 6},
      {"no connection: no web",
       [](Check& c) {
         c.Info("DownloadURL_UPDATE", "http://127.0.0.1/rel");
         // Without a connection, only the folder form is asked.
         c.connected = false;
       },
       {"http://127.0.0.1/rel\\Prod-6.exe"}, 5},
      {"name part of a published path",
       [](Check& c) { c.Info("NameOfUpdateFile", "sub\\Prod-6.exe"); }, {"C:\\Rel\\Prod-6.exe"}, 6},
      {"test mode: the test folder, never the web",
       [](Check& c) {
         // Test mode measures in testModeURL only, even when a web base is published.
         c.context.testMode = true;
         c.context.testModeURL = "D:\\Test";
         c.Info("DownloadURL_UPDATE", "http://127.0.0.1/rel");
       },
       {"D:\\Test\\Prod-6.exe"}, 5},
      {"auto-inform measures the inform file",
       [](Check& c) {
         // AutoInform set to 01 makes the inform file the one measured, checked against
         // SizeOfInformFile.
         c.info->Write("General", "AutoInform", "01");
         c.info->Write("AutoInform", "NameOfInformFile", "News.txt");
         c.info->Write("AutoInform", "SizeOfInformFile", "10");
         c.folderFiles["C:\\Rel\\News.txt"] = 10;
       },
       {"C:\\Rel\\News.txt"}, 6},
      {"a name with a folder is refused unasked", [](Check& c) { c.Info("NameOfUpdateFile", "../Prod-6.exe"); },
       {}, 5},
      {"the agent's own file is refused unasked",
       [](Check& c) { c.Info("NameOfUpdateFile", "x_prod.autoupdate.EXE"); }, {}, 5},
  };
  for (const Case& test : cases) {
    Check check;
    test.change(check);
    EXPECT_EQ(check.Run().code, test.code) << test.what;
    EXPECT_EQ(check.asked, test.asked) << test.what;
  }
}

TEST(Eligibility, AStopAtTheSizeTestSaysWhy) {
  Check check;
  // With no folder file and no connection the size stays unknown. The notes then give the
  // published size, the measured -1, the address and the reason, each indented by two spaces.
  check.folderFiles.clear();
  check.connected = false;
  const Eligibility result = check.Run();
  ASSERT_EQ(result.code, 5);
  EXPECT_EQ(Join(result.notes), "  InfoSize=5000|  HttpSize=-1|  URL=C:\\Rel\\Prod-6.exe|"
                                "  The size of the file at the source cannot be told|");
}

TEST(Eligibility, OnlyAFileWithAVersionIsAnInformationFile) {
  // A positive VersionNew makes a file an information file; a zero, negative or missing version
  // does not.
  struct Case { const char* key; const char* value; bool isOne; } cases[] = {
      {"VersionNew", "6", true}, {"VersionNew", "0", false}, {"VersionNew", "-3", false},
      {"Stamp", "5", false},  // a [NewSetup] section without a version
  };
  for (const Case& c : cases) {
    auto store = std::make_shared<MapIni>();
    store->Write("NewSetup", c.key, c.value);
    SettingOverrides overrides;
    EXPECT_EQ(IsInformationFile(InfoSettings(store, overrides)), c.isOne) << c.key << "=" << c.value;
  }
  SettingOverrides overrides;
  EXPECT_FALSE(IsInformationFile(InfoSettings(std::make_shared<MapIni>(), overrides))) << "an empty file";
}

}  // namespace
