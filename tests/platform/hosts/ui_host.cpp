// Hosts the stub's windows for tests that drive them from another process.
//
//   ui_host /box /call=ex|show|error|warning|yesno|okcancel /mode=N /style=N
//           /timeout=MS /charset=N /caption="..." /text="..." /buttons="..."
//           [/font="Face" /size=PT] [/norichedit]
//
// A box's result is the exit code (for yesno and okcancel 1 for true, 0 for
// false; error and warning give 0).
//
//   ui_host /mainwindow [/agent] [/SleepX=N] [/charset=N] [/caption="..."]
//           [/info="Prod.info"] [/transfer=STEPS [/group=N] /status="..."]
//
// Runs the main window with the class name a setup (the full path) or an
// agent (".AutoUpdate." + own name) gets. With /transfer the first tick shows
// the window and runs a transfer of STEPS pieces through the progress
// notifier, stopping early when the transfer is aborted; the window then
// stays until it is closed. With /group the steps come N at a time, as a fast
// download sends them.
//
//   ui_host /mainwindow /download=URL /to=PATH /result=PATH [/stall=MS]
//
// The first tick shows the window and downloads URL to PATH (empty: into a
// text) with the progress notifier; then writes the error text, a line with
// the progress bar's position and maximum, and the length of a downloaded
// text into the result file, and ends.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/MainWindow.win.h"
#include "app/Roles.h"
#include "env/Switches.win.h"
#include "net/DownloadAbort.h"
#include "net/InetHTTP.win.h"
#include "net/ProgBar.win.h"
#include "ui/MsgBox.win.h"
#include "update/Settings.win.h"
#include "util/Clock.win.h"
#include "util/Files.win.h"

using namespace stub;

namespace {

int RunBox() {
  if (SwitchPresent("/norichedit")) SetRichEditLibraryName("no_rich_edit_here.dll");
  MsgBoxStartUp();
  // As the stub does at start with the package's language font.
  const std::string face = SwitchPresent("/font=") ? SwitchText("/font=") : std::string("Tahoma");
  SetMsgBoxFont(face, int32_t(SwitchInt("/size=", 0)), int32_t(SwitchInt("/charset=", 1)));
  const std::string call = SwitchText("/call=");
  const uintptr_t mode = uintptr_t(SwitchInt("/mode=", 1));
  const std::string text = SwitchText("/text=");
  const std::string caption = SwitchText("/caption=");
  const std::string buttons = SwitchText("/buttons=");
  const int32_t charset = int32_t(SwitchInt("/charset=", 1));
  const uint32_t style = uint32_t(SwitchInt("/style=", 0));
  const int32_t timeout = int32_t(SwitchInt("/timeout=", 0));
  if (call == "show") return ShowMarkupBox(nullptr, text, caption, timeout, style, ButtonsOrDefault(buttons));
  if (call == "error") return MsgError(mode, text, caption, buttons, charset), 0;
  if (call == "warning") return MsgWarning(mode, text, caption, buttons, charset, timeout), 0;
  if (call == "yesno") return MsgYesNo(mode, text, caption, buttons, charset, timeout) ? 1 : 0;
  if (call == "okcancel") return MsgOkCancel(mode, text, caption, buttons, charset) ? 1 : 0;
  return MsgBoxEx(mode, text, caption, ButtonsOrDefault(buttons), charset, style, timeout);
}

int32_t g_transferSteps = 0;
int32_t g_stepGroup = 1;
int32_t g_charset = 0;
std::string g_status;

void TransferTick(HWND window) {
  KillTimer(window, 1);
  ShowWindow(window, SW_SHOW);
  ShowActivityBar();
  SetStatusText(g_status, "Tahoma", g_charset, 8);
  SetDownloadAbort(false);
  EnsureProgressNotifier(ProgressCallback);
  ProgressNotifier()->Start(1, g_transferSteps + 1);
  for (int32_t done = 0; done < g_transferSteps && !DownloadAborted();) {
    WaitWithMessages(0, 150);
    if (DownloadAborted()) break;
    const int32_t steps = g_stepGroup < g_transferSteps - done ? g_stepGroup : g_transferSteps - done;
    if (g_stepGroup > 1) ProgressNotifier()->StepBy(steps);
    else ProgressNotifier()->Step();
    done += steps;
  }
}

void DownloadTick(HWND window) {
  KillTimer(window, 1);
  SetDownloadAbort(false);
  EnsureProgressNotifier(ProgressCallback);
  std::string error, content;
  HTTP_DownloadFile(window, SwitchText("/download="), SwitchText("/to="), error, ProgressNotifier(), content);
  HWND bar = FindWindowExA(window, nullptr, "msctls_progress32", nullptr);
  const LRESULT position = SendMessageA(bar, PBM_GETPOS, 0, 0);
  const LRESULT maximum = SendMessageA(bar, PBM_GETRANGE, FALSE, 0);
  WriteTextFile(SwitchText("/result="),
                error + "\n" + std::to_string(position) + " " + std::to_string(maximum) + "\n" +
                    std::to_string(content.size()) + "\n",
                0, false);
  DestroyWindow(window);
}

int RunMainWindow() {
  MainWindowSetup setup;
  setup.isUpdateAgent = SwitchPresent("/agent");
  setup.className = WindowClassNameFor(setup.isUpdateAgent, OwnCommandLine().argument0);
  setup.caption = SwitchPresent("/caption=") ? SwitchText("/caption=") : std::string("Vireo Installation Suite");
  g_charset = int32_t(SwitchInt("/charset=", 0));
  setup.packageCharset = g_charset;
  setup.msgBoxCharset = g_charset;
  setup.sleepX = SwitchInt("/SleepX=", -1);
  if (SwitchPresent("/info=")) SetSettingsInfoFileName(SwitchText("/info="));
  if (SwitchPresent("/stall=")) SetDownloadStallLimit(uint32_t(SwitchInt("/stall=", 60000)));
  if (SwitchPresent("/download=")) setup.setupTick = DownloadTick;
  if (SwitchPresent("/transfer=")) {
    g_transferSteps = int32_t(SwitchInt("/transfer=", 0));
    g_stepGroup = int32_t(SwitchInt("/group=", 1));
    g_status = SwitchText("/status=");
    setup.setupTick = TransferTick;
  }
  RunMainWindow(setup);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (SwitchPresent("/box")) return RunBox();
  if (SwitchPresent("/mainwindow")) return RunMainWindow();
  return 255;
}
