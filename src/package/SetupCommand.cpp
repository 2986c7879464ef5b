/*
 * Builds the texts that the setup passes to the install engine, shares with it, or shows the user.
 * One thread tag from ThreadTag names the completion atom and the engine's dialog class, and it
 * also goes on the command line as /TH_ID=, so all three must come from the same tag.
 * EngineCommandLine assembles the line and then strips the disk-spanning switches. MBText formats
 * the figures that TempSpaceQuestion puts into its localized texts.
 */
#include "package/SetupCommand.h"

#include "util/Format.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

std::string ThreadTag(uint32_t threadId) { return Format("_%u", threadId); }
std::string CompletionAtomName(const std::string& threadTag) {
  return PackedText("AutoUpdateAtomTokenByVireo") + threadTag;
}
std::string EngineDialogClass(const std::string& threadTag) { return PackedText(".SDialog_Class_Name.") + threadTag; }

std::string RemoveSwitch(const std::string& commandLine, const std::string& name) {
  // Pos gives a 1-based position, or 0 when absent, and only the first occurrence goes: removing
  // "/X=" from "a /X=1 /Y" finds 3, cuts from index 2 up to the "/" at index 7, and gives "a /Y".
  int at = Pos(name, commandLine);
  if (at == 0) return commandLine;
  size_t start = size_t(at) - 1;
  size_t end = start + name.size();
  while (end < commandLine.size() && commandLine[end] != '/') ++end;
  return commandLine.substr(0, start) + commandLine.substr(end);
}

std::string EngineFileName(const std::string& engineEntry) {
  return Pos("*", engineEntry) ? Trim(TextBefore(engineEntry, "*", engineEntry)) : engineEntry;
}

std::string EngineCommandLine(const EngineLaunch& launch) {
  std::string extra = launch.extraSwitches;
  // The engine block's switches join the others with single blanks.
  if (Pos("*", launch.engineEntry)) extra = Trim(extra + " " + Trim(TextAfter(launch.engineEntry, "*", "")));

  // Quoted: in a temp folder with blanks ("C:\\Documents and Settings\\...")
  // the system would otherwise start a program named by the path's first word.
  std::string line = Format(PackedPattern("\"%s\\%s\"%s%s /TH_ID=%s"), launch.tempFolder.c_str(),
                            EngineFileName(launch.engineEntry).c_str(), extra.empty() ? "" : " ", extra.c_str(),
                            launch.threadTag.c_str());
  // Matched with exact case, so an /OriginExe= already among the extra or engine switches is kept
  // and not repeated.
  if (Pos(PackedText("/OriginExe="), line) == 0)
    line += Format(PackedPattern(" /OriginExe=\"%s\""), launch.ownPath.c_str());
  if (launch.isUpdateAgent) line += PackedText(" /AutoUpdateProg");
  line = RemoveSwitch(line, PackedText("/SpanCdLvl="));
  return RemoveSwitch(line, PackedText("/SpanDiskFName1="));
}

std::string MBText(int64_t bytes) {
  // Whole numbers only: a printf of one figure would link the whole formatter.
  constexpr int64_t kMB = 1048576;
  if (bytes < 0) bytes = 0;
  // Exactly 10 MB still gets two decimals. Near a boundary the rounding carries: kMB - 1 bytes
  // gives fraction 1000, which equals the scale, so the text becomes "1.000".
  const int decimals = bytes > 10 * kMB ? 1 : bytes >= kMB ? 2 : 3;
  const int64_t scale = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
  int64_t whole = bytes / kMB;
  int64_t fraction = (bytes % kMB * scale + kMB / 2) / kMB;  // halves round up
  if (fraction == scale) {
    ++whole;
    fraction = 0;
  }
  return Format("%lld.%s", static_cast<long long>(whole), ZeroPadInt(fraction, decimals).c_str());
}

std::string TempSpaceQuestion(bool noticeOption, const std::string& folder, int64_t needed, int64_t available,
                              LangLookup lang) {
  std::string drive = folder.empty() ? std::string() : Format("%c:", UpperAscii(folder[0]));
  std::string message;
  if (noticeOption) message = lang("s2", PackedText("Vireo will extract files to your Temp Drive (<DRIVE>)<P>"));
  // Assigned, not appended: when both conditions hold, only the short-space heading is shown.
  if (needed >= available) message = lang("s3", PackedText("Limited Free Space on your Temp Drive! (<DRIVE>)<P>"));
  if (message.empty()) return message;

  message += lang("s4", PackedText("<P>Estimated space required on your Temp drive is: <T>  <SPACE_REQ> MB<P>"));
  message += lang("s5", PackedText("Free space available on your Temp drive is: <T>  <SPACE_AVAIL> MB<P>"));
  message += lang("s6", PackedText("<P>Continue with Setup?<P>"));
  message = ReplaceString(message, "<DRIVE>", drive);
  message = ReplaceString(message, PackedText("<SPACE_REQ>"), MBText(needed));
  return ReplaceString(message, PackedText("<SPACE_AVAIL>"), MBText(available));
}

}  // namespace stub
