// The handle owners close exactly what they hold, once, and ownership follows a move.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "util/Handles.win.h"

namespace stub {
namespace {

// GetHandleInformation fails on a closed handle, so success means the handle is still open.
bool IsOpenHandle(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(HandleOwners, KernelHandleClosesOnceAndMovesOwnership) {
  // A manual-reset, unsignaled, unnamed event gives a kernel handle that only this test holds.
  HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    KernelHandle first(raw);
    // After the move the source must test false, so only second closes raw when the block ends.
    KernelHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    EXPECT_TRUE(IsOpenHandle(raw));
  }
  EXPECT_FALSE(IsOpenHandle(raw));  // closed by the last owner

  HANDLE kept = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE replaced = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  KernelHandle owner(replaced);
  // Assigning a temporary hands kept to owner, which must close replaced first.
  owner = KernelHandle(kept);
  EXPECT_FALSE(IsOpenHandle(replaced));  // an assignment closes what it replaces
  EXPECT_TRUE(IsOpenHandle(kept));
  EXPECT_EQ(owner.release(), kept);
  EXPECT_FALSE(owner);
  EXPECT_TRUE(IsOpenHandle(kept));  // released handles stay open
  CloseHandle(kept);
}

TEST(HandleOwners, FailedOpensGiveEmptyOwners) {
  // CreateFileA reports failure with INVALID_HANDLE_VALUE rather than null, so an owner holding it
  // must also test false.
  EXPECT_FALSE(KernelHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(KernelHandle(CreateFileA("Z:\\no such folder\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
  WIN32_FIND_DATAA found;
  EXPECT_FALSE(FindHandle(FindFirstFileA("Z:\\no such folder\\*", &found)));
  EXPECT_FALSE(Library(LoadLibraryA("no such library.dll")));
  // GlobalAddAtomA returns 0 on failure.
  EXPECT_FALSE(GlobalAtom(0));
}

TEST(HandleOwners, AtomFontAndLibraryAreReleased) {
  {
    GlobalAtom atom(GlobalAddAtomA("stub.handles.test"));
    ASSERT_TRUE(atom);
    EXPECT_EQ(GlobalFindAtomA("stub.handles.test"), atom.get());
  }
  EXPECT_EQ(GlobalFindAtomA("stub.handles.test"), 0);

  HFONT raw = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  { GdiObject<HFONT> font(raw); }
  // GetObjectType returns 0 once the handle no longer names a GDI object.
  EXPECT_EQ(GetObjectType(raw), 0u);  // deleted

  // If the process had loaded msimg32.dll already, dropping this reference would not unload it, so
  // the unload is checked only otherwise.
  const bool loadedBefore = GetModuleHandleA("msimg32.dll") != nullptr;
  {
    const Library library(LoadLibraryA("msimg32.dll"));
    ASSERT_TRUE(library);
    EXPECT_EQ(GetModuleHandleA("msimg32.dll"), library.get());
  }
  if (!loadedBefore) {
    EXPECT_EQ(GetModuleHandleA("msimg32.dll"), nullptr);  // unloaded with its last reference
  }
}

}  // namespace
}  // namespace stub
