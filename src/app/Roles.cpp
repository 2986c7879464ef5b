#include "app/Roles.h"

#include "util/Files.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

std::string WindowClassNameFor(bool isUpdateAgent, const std::string& ownPath) {
  return isUpdateAgent ? PackedText(".AutoUpdate.") + FileBaseName(ownPath, false) : ownPath;
}

std::string TransientWindowClass(const std::string& agentFileName) {
  return PackedText(".AutoUpdate.X_") + FileBaseName(agentFileName, false);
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
  if (!transient.empty()) arguments = PackedText(" /TRANSIENTx=") + transient;
  if (!delay.empty()) arguments = PackedText(" /SleepX=") + delay;
  return arguments;
}

std::string RestartAgentCommandLine(const std::string& agentFolder, const std::string& agentFileName,
                                    const std::string& overrideText) {
  return Format(PackedPattern("\"%s%s\" /_ZZ=99 /WAIT=10 /TRANSIENT=%s"), agentFolder.c_str(),
                Trim(agentFileName).c_str(), overrideText.c_str());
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
  return Trim(Format(PackedPattern("%s /SpanCdLvl=2 /SpanDiskFName1=\"%s.001\" /OriginExe=\"%s\""),
                     Trim(WithoutSwitch(argumentTail, PackedText("/SpanCdLvl="))).c_str(), ownPath.c_str(),
                     ownPath.c_str()));
}

bool IsCdCopyPath(const std::string& ownPath, const std::string& tempDir) {
  const std::string name = FileNamePart(ownPath);
  if (!StartsWithText("Y_", name, true) || ownPath.size() <= name.size() + 1) return false;
  const std::string folder = ownPath.substr(0, ownPath.size() - name.size() - 1);
  const std::string leaf = FileNamePart(folder);
  return StartsWithText("SETUP_", leaf, true) && SameTextNoCase(folder.substr(0, folder.size() - leaf.size()), tempDir);
}

// A path in double quotes for a batch line; "%" is doubled, or the command
// interpreter would read a variable out of a name such as "100%%ok".
static std::string BatchQuoted(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string SelfDeleteScript(const std::string& programPath, const std::string& batchPath, bool removeFolder,
                             const std::string& systemFolder, int tries) {
  const std::string quoted = BatchQuoted(programPath);
  std::string folder = programPath.substr(0, programPath.size() - FileNamePart(programPath).size());
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // A file that never goes (read-only media, a file kept open) ends the loop
  // after `tries` rounds about a second apart, instead of keeping it forever.
  // The pause by its full path: the interpreter looks for a bare command in
  // its current folder, the temp folder, first.
  std::string script =
      Format(PackedPattern("SET /A TRIES=0\r\n:START\r\nDEL %s\r\nIF NOT exist %s GOTO GONE\r\nSET /A TRIES+=1\r\n"
                           "IF %%TRIES%% GEQ %d GOTO GONE\r\n%s -n 2 127.0.0.1 >NUL\r\nGOTO START\r\n:GONE\r\n"),
             quoted.c_str(), quoted.c_str(), tries, BatchQuoted(systemFolder + PackedText("PING.EXE")).c_str());
  if (removeFolder) script += Format(PackedPattern("RD %s\r\n"), BatchQuoted(folder).c_str());
  return script + Format(PackedPattern("DEL %s\r\n"), BatchQuoted(batchPath).c_str());
}

}  // namespace stub
