// Fuzzes the override text reader: any text leaves eight valid slots, and the
// text formatted from them reads back to the same slots and carries neither
// blanks nor slashes (it travels on a command line).
#include <cstddef>
#include <cstdint>
#include <string>

#include "update/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  stub::SettingOverrides parsed;
  stub::ParseOverrideText(text, parsed);
  const std::string formatted = stub::FormatOverrideText(parsed);
  if (formatted.find_first_of(" /") != std::string::npos) __builtin_trap();
  stub::SettingOverrides again;
  again.Set(0, 7);  // a start that differs from the parsed slots
  for (int slot = 1; slot < stub::kOverrideSlotCount; ++slot) again.Set(slot, 0);
  stub::ParseOverrideText(formatted, again);
  if (!(again == parsed)) __builtin_trap();
  return 0;
}
