#include "app/Roles.h"

#include "util/Files.h"
#include "util/Text.h"

namespace stub {

std::string WindowClassNameFor(bool isUpdateAgent, const std::string& ownPath) {
  return isUpdateAgent ? ".AutoUpdate." + FileBaseName(ownPath, false) : ownPath;
}

std::string TransientWindowClass(const std::string& agentFileName) {
  return ".AutoUpdate.X_" + FileBaseName(agentFileName, false);
}

bool IsPlainAgentName(const std::string& ownPath, const std::string& agentFileName) {
  return SameTextTrimmed(FileNamePart(ownPath), agentFileName);
}

bool IsTransientCopyName(const std::string& ownPath, const std::string& agentFileName) {
  return SameTextTrimmed(FileNamePart(ownPath), "X_" + Trim(agentFileName));
}

bool IsCdSpanStart(uint8_t optionBits, int64_t spanCdLevel) { return (optionBits & 0x04) && spanCdLevel == 1; }
bool IsCdSpanCopy(int64_t spanCdLevel) { return spanCdLevel == 2; }

Role DecideRole(const RoleInputs& in) {
  if (in.ownWindowExists) return Role::AlreadyRunning;
  // An empty agent name matches no file name: the package carries no agent.
  const bool named = !Trim(in.agentFileName).empty();
  if (in.isUpdateAgent && named && IsPlainAgentName(in.ownPath, in.agentFileName)) return Role::PlainAgent;
  if (in.isUpdateAgent && named && IsTransientCopyName(in.ownPath, in.agentFileName)) return Role::TransientCopy;
  if (IsCdSpanStart(in.optionBits, in.spanCdLevel)) return Role::CdSpanLauncher;
  return Role::SetupWindow;
}

std::string TransientCopyPath(const std::string& agentPath) {
  std::string name = FileNamePart(agentPath);
  return agentPath.substr(0, agentPath.size() - name.size()) + "X_" + name;
}

std::string TransientCopyArguments(const std::string& transient, const std::string& delay) {
  std::string arguments;
  if (!transient.empty()) arguments = " /TRANSIENTx=" + transient;
  if (!delay.empty()) arguments = " /SleepX=" + delay;
  return arguments;
}

std::string RestartAgentCommandLine(const std::string& agentFolder, const std::string& agentFileName,
                                    const std::string& overrideText) {
  return "\"" + agentFolder + Trim(agentFileName) + "\" /_ZZ=99 /WAIT=10 /TRANSIENT=" + overrideText;
}

// Removes every occurrence of a switch (any letter case) with its value, up
// to the next "/" or the end.
static std::string WithoutSwitch(std::string line, const std::string& name) {
  for (int at = PosNoCase(name, line); at != 0; at = PosNoCase(name, line)) {
    size_t start = size_t(at) - 1;
    size_t end = start + name.size();
    while (end < line.size() && line[end] != '/') ++end;
    line.erase(start, end - start);
  }
  return line;
}

std::string CdRelaunchArguments(const std::string& argumentTail, const std::string& ownPath) {
  // A level the launcher was given must not reach the copy: the copy reads the
  // first "/SpanCdLvl=", and a 1 there would make it relaunch itself again.
  return Trim(Trim(WithoutSwitch(argumentTail, "/SpanCdLvl=")) + " /SpanCdLvl=2 /SpanDiskFName1=\"" + ownPath + ".001\"" + " /OriginExe=\"" + ownPath +
              "\"");
}

std::string SelfDeleteScript(const std::string& programPath, const std::string& batchPath, bool removeFolder) {
  const std::string quoted = "\"" + programPath + "\"";
  std::string folder = programPath.substr(0, programPath.size() - FileNamePart(programPath).size());
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  std::string script = ":START\r\n";
  script += "DEL " + quoted + "\r\n";
  script += "IF exist " + quoted + " GOTO START\r\n";
  if (removeFolder) script += "RD \"" + folder + "\"\r\n";
  script += "DEL \"" + batchPath + "\"\r\n";
  return script;
}

}  // namespace stub
