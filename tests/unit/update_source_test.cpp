/*
 * Tests how update sources treat file names. A name from the server is reduced to the part after a
 * backslash or a drive colon. It is refused when it is empty, a dot name, has a forward slash, a
 * wildcard or a control character, names a device, or is one of the agent's own files, compared
 * without case. A base plus a name yields a folder path and, for web bases, a web address.
 */
#include <gtest/gtest.h>

#include "update/UpdateSource.h"

using namespace stub;

namespace {

// The agent's own names; the refusals below show that the X_-prefixed forms, such as its trace
// log, count as well.
const std::vector<std::string> kOwn = AgentOwnFileNames("Prod.AutoUpdate.exe", "Prod.original", "Prod.info");

TEST(ServerNames, OnlyPlainNamesThatAreNotTheAgentsOwnPass) {
  struct Case { const char* name; bool refused; } cases[] = {
      {"Prod-6.exe", false},
      {"sub\\Prod-6.exe", false},  // the name part is used
      {"C:Prod-6.exe", false},
      {"", true},
      {"sub\\", true},
      {".", true},
      {"..", true},
      {"C:..", true},
      {"../Prod.exe", true},
      {"a/b.exe", true},
      {"Prod*.exe", true},
      {"Prod?.exe", true},
      {"Pro\td.exe", true},
      {"CON", true},
      {"nul.txt", true},
      {"Prod.exe.", true},
      {"Prod.AutoUpdate.exe", true},
      {"X_PROD.AUTOUPDATE.EXE", true},
      {"prod.original", true},
      {"Prod.info", true},
      {"X_Prod.AutoUpdate.log", true},
      {"..\\..\\Windows\\Prod.info", true},
  };
  for (const Case& c : cases) EXPECT_EQ(!RefusedServerName(c.name, kOwn).empty(), c.refused) << c.name;
}

// A folder path is always formed by joining with a backslash, even for a web base. The web
// address, joined with a slash, is filled only for http bases. Test mode points at the test folder
// and leaves the web address empty.
TEST(ServerNames, SourcesAreTriedAsFolderThenWeb) {
  struct Case {
    const char* base; const char* name; bool testMode; const char* folder; const char* web;
  } cases[] = {
      {"C:\\Rel", "sub\\Prod.info", false, "C:\\Rel\\Prod.info", ""},
      {"\\\\srv\\rel", "Prod.info", false, "\\\\srv\\rel\\Prod.info", ""},
      {"http://h/rel", "Prod.info", false, "http://h/rel\\Prod.info", "http://h/rel/Prod.info"},
      {"http://h/rel", "Prod.info", true, "D:\\Test\\Prod.info", ""},
  };
  for (const Case& c : cases) {
    const SourceAddress source = SourceAddressFor(c.base, c.name, c.testMode, "D:\\Test");
    EXPECT_EQ(source.folderPath, c.folder);
    EXPECT_EQ(source.webAddress, c.web);
  }
  // Only a drive path or a UNC path counts as a folder source.
  EXPECT_TRUE(IsFolderSource("C:\\Rel\\x"));
  EXPECT_TRUE(IsFolderSource("\\\\srv\\share\\x"));
  EXPECT_FALSE(IsFolderSource("http://h/x"));
  EXPECT_FALSE(IsFolderSource("h"));
}

}  // namespace
