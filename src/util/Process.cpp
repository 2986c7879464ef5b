#include "util/Process.h"

#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

bool ProcessRunsProgram(const ProgramKey& key, const ProcessNames& process) {
  // A blank path would equal the empty names of processes that could not be read.
  if (Trim(key.path).empty()) return false;
  const std::string& bareName = key.pathOnly ? std::string(kNoBareName) : process.baseName;
  const std::string& keyShort = key.shortPath.empty() ? std::string(kNoShortPath) : key.shortPath;
  return SameTextTrimmed(key.path, process.fullPath) || SameTextTrimmed(key.path, bareName) ||
         SameTextTrimmed(keyShort, process.shortPath);
}

uint32_t LastMatchingProcess(const ProgramKey& key, const std::vector<ProcessNames>& listing) {
  for (auto it = listing.rbegin(); it != listing.rend(); ++it)
    if (ProcessRunsProgram(key, *it)) return it->processId;
  return 0;
}

bool IsSystemThreadWindowClass(const std::string& className) {
  // Class names of windows are compared without regard to case by the system.
  return SameTextNoCase(className, "IME") || SameTextNoCase(className, PackedText("MSCTFIME UI"));
}

void TAnalizer::Reset(uint32_t processId) {
  processId_ = processId;
  windows_.clear();
  scores_.clear();
}

bool TAnalizer::Add(const WindowFacts& facts) {
  if (windows_.size() >= size_t(kMaxWindows)) return false;
  windows_.push_back(facts);
  scores_.push_back(0);
  return true;
}

void TAnalizer::Score() {
  const size_t count = windows_.size();
  scores_.assign(count, 0);
  // Each collected window adds one to the window at the top of its owner
  // chain, when that owner is itself one of the collected windows.
  for (size_t i = 0; i < count; ++i) {
    const uintptr_t owner = windows_[i].topOwner;
    if (owner == 0) continue;
    for (size_t j = 0; j < count; ++j)
      if (windows_[j].window == owner) ++scores_[j];
  }
  for (size_t i = 0; i < count; ++i) {
    uint16_t score = uint16_t(scores_[i] * 4);
    if (windows_[i].titled) score += 2;
    if (windows_[i].visible) score += 1;
    scores_[i] = score;
  }
}

uintptr_t TAnalizer::MainWindow() const {
  uintptr_t best = 0;
  uint16_t bestScore = 0;
  for (size_t i = 0; i < windows_.size(); ++i) {
    if (scores_[i] > bestScore) {
      bestScore = scores_[i];
      best = windows_[i].window;
    }
  }
  return best;
}

bool WaitTimedOut(uint32_t startTick, uint32_t timeoutMs, uint32_t nowTick) {
  // Elapsed time in unsigned arithmetic stays right across the wrap of the
  // tick count (every 49.7 days).
  return timeoutMs != 0 && uint32_t(nowTick - startTick) > timeoutMs;
}

}  // namespace stub
