#include "app/Startup.win.h"

#include "app/StubMain.win.h"
#include "ui/LanguageName.win.h"
#include "ui/MsgBox.win.h"
#include "util/Clock.win.h"
#include "util/DebugOut.win.h"
#include "util/SystemLibrary.win.h"

namespace stub {

int ProgramMain(HINSTANCE instance, int showCommand) {
  // Before anything can load a library: none may come from the package's folder.
  RestrictLibrarySearch();
  StartDebugOut();  // first: every module may write debug lines from here on
  // Process-wide state that is read once: the clock factor and the user's language.
  MillisecondClock();
  UserLanguageName();
  MsgBoxStartUp();  // rich edit and the script libraries, before any box
  StubMain();
  return int(ProcessExitCode());
}

}  // namespace stub
