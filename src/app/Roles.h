// Which of its roles a running stub takes, decided from its package trailer,
// its file name, its switches and the single-instance test; and the texts the
// roles hand to the processes they start.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

enum class Role {
  AlreadyRunning,      // a main window of the same class exists: end quietly
  PlainAgent,          // start the transient copy and forward requests to it
  TransientCopy,       // run the agent's window, then remove the own file
  CdSpanLauncher,      // copy the package to the temp folder and start the copy there
  SetupWindow,         // run the main window (a setup, or an agent under another name)
};

struct RoleInputs {
  bool isUpdateAgent = false;
  uint8_t optionBits = 0;
  std::string ownPath;        // argument 0
  std::string agentFileName;  // from the package header
  int64_t spanCdLevel = 1;    // "/SpanCdLvl=", default 1
  bool ownWindowExists = false;
};

// The main window's class: ".AutoUpdate." + own name without its extension for
// an agent, else the full path (so a setup runs once per path).
std::string WindowClassNameFor(bool isUpdateAgent, const std::string& ownPath);
// The transient copy's window class for an agent file name (path and extension dropped).
std::string TransientWindowClass(const std::string& agentFileName);
// The own file name equals the agent's name, or "X_" + it (trimmed, case ignored).
bool IsPlainAgentName(const std::string& ownPath, const std::string& agentFileName);
bool IsTransientCopyName(const std::string& ownPath, const std::string& agentFileName);
// Option bit 2 (CD spanning) with "/SpanCdLvl=" 1 or absent.
bool IsCdSpanStart(uint8_t optionBits, int64_t spanCdLevel);
bool IsCdSpanCopy(int64_t spanCdLevel);

Role DecideRole(const RoleInputs& in);

// The transient copy's path: the agent's folder + "X_" + its file name.
std::string TransientCopyPath(const std::string& agentPath);
// Arguments for the transient copy: " /TRANSIENTx=" + overrides, or " /SleepX=" +
// delay when a delay is given (the delay wins).
std::string TransientCopyArguments(const std::string& transient, const std::string& delay);
// The command line that restarts the plain agent after an update: the agent's
// path (`agentFolder` ends with a backslash) in double quotes, then
// " /_ZZ=99 /WAIT=10 /TRANSIENT=" and the current override text, so that the
// agent waits for this copy to end and then starts a fresh one regardless.
std::string RestartAgentCommandLine(const std::string& agentFolder, const std::string& agentFileName,
                                    const std::string& overrideText);
// The arguments of a CD relaunch from the temp folder: the launcher's own
// arguments without any "/SpanCdLvl=", then " /SpanCdLvl=2", the first volume
// (own path + ".001") and the launcher as the origin, both quoted.
std::string CdRelaunchArguments(const std::string& argumentTail, const std::string& ownPath);
// Whether `ownPath` has the form of a CD launcher's copy: "Y_" + a name in a
// folder "SETUP_..." directly inside `tempDir` (which ends with a backslash);
// letter case aside.
bool IsCdCopyPath(const std::string& ownPath, const std::string& tempDir);
// How often the self-deletion script tries to delete its file, about a
// second apart, before it gives up.
constexpr int kSelfDeleteTries = 60;
// The batch script that deletes a program file once its process has ended
// (giving up after `tries` attempts, pausing with the system's PING.EXE from
// `systemFolder`, which ends with a backslash), optionally its folder, and
// then itself. Lines end with CR LF.
std::string SelfDeleteScript(const std::string& programPath, const std::string& batchPath, bool removeFolder,
                             const std::string& systemFolder, int tries = kSelfDeleteTries);

}  // namespace stub
