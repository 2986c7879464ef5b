/*
 * Pure test-mode rules over already-read text and tick counts, with no registry or clock access of
 * their own.
 */
#include "update/TestMode.h"

namespace stub {

bool TestModeHolds(const std::string& modeValue, const std::string& dateValue, const std::string& today) {
  return modeValue == "1" && dateValue == today;
}

bool TestModeReadDue(bool force, uint32_t now, uint32_t lastRead) {
  return force || uint32_t(now - lastRead) > 30000u;
}

}  // namespace stub
