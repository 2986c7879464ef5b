// The setup's temp folder under Wine: made new, open to the user, the
// administrators and the system only (read back from the folder itself), and
// never a folder, file or link that was at the name before.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/StubSetup.win.h"
#include "platform_support.h"
#include "util/Files.win.h"
#include "util/PrivateFolder.win.h"

using namespace stub;

namespace {

struct Grant {
  std::string sid;
  DWORD mask;
};

// The allowing entries of the folder's access list, as the system reports them.
std::vector<Grant> AllowedOn(const std::string& folder) {
  std::vector<Grant> grants;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  EXPECT_EQ(GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &dacl, nullptr, &descriptor),
            DWORD(ERROR_SUCCESS));
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    char* sid = nullptr;
    if (ConvertSidToStringSidA(&allowed->SidStart, &sid)) {
      grants.push_back({sid, allowed->Mask});
      LocalFree(sid);
    }
  }
  LocalFree(descriptor);
  return grants;
}

void ExpectPrivate(const std::string& folder) {
  const std::string user = CurrentUserSid();
  ASSERT_FALSE(user.empty());
  const std::set<std::string> allowed = {user, "S-1-5-32-544", "S-1-5-18"};  // user, administrators, system
  bool userHasAll = false;
  for (const Grant& grant : AllowedOn(folder)) {
    EXPECT_TRUE(allowed.count(grant.sid)) << folder << " is open to " << grant.sid;
    if (grant.sid == user && (grant.mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS) userHasAll = true;
  }
  EXPECT_TRUE(userHasAll) << folder;
}

}  // namespace

TEST(SetupFolder, OpenToTheUserTheAdministratorsAndTheSystemOnly) {
  const std::string folder = SetupTempFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(DirectoryExists(folder));
  ExpectPrivate(folder);
  EXPECT_TRUE(IsFolderLeftByOurRun(folder)) << "the folder carries the mark of a run of ours";
  RemoveSetupTempFolder();
  EXPECT_FALSE(test::Exists(folder));
}

TEST(SetupFolder, APrivateFolderIsOnlyEverANewOne) {
  test::TempDir dir;
  const std::string made = dir.Path("made");
  ASSERT_TRUE(CreatePrivateFolder(made));
  ExpectPrivate(made);

  struct Case { const char* what; std::string path; } cases[] = {
      {"a folder made before", made},
      {"a file", dir.Path("file")},
      {"a folder whose parent is missing", dir.Path("missing\\folder")},
  };
  test::Put(dir.Path("file"), "someone else's");
  for (const auto& c : cases) EXPECT_FALSE(CreatePrivateFolder(c.path)) << c.what;
  EXPECT_EQ(test::Slurp(dir.Path("file")), "someone else's");
}
