// The per-user test mode of the update agent: for one day, the registry can
// point the agent at a test folder instead of the published address.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// Test mode holds when the value TestMode is "1" and TestModeDate is today
// (DD-MMM-YYYY); both compared exactly.
bool TestModeHolds(const std::string& modeValue, const std::string& dateValue, const std::string& today);
// The registry is read when forced, or when more than 30 s have passed since
// the previous call (unsigned tick arithmetic, so a wrapped tick count works).
bool TestModeReadDue(bool force, uint32_t now, uint32_t lastRead);

}  // namespace stub
