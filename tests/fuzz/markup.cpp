// Fuzzes the message markup: any bytes as a message text. Every bold run must
// lie inside the shown text, and measuring must stay within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/Markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const stub::MarkedText marked = stub::ParseMarkup(text);
  if (marked.text.size() > text.size()) abort();  // every replacement shortens the text
  for (const stub::BoldRun& run : marked.boldRuns) {
    if (run.start < 0 || run.start >= run.end || run.end > int32_t(marked.text.size())) abort();
  }
  const stub::TextSize measured = stub::MeasureMarkupText(marked.text, 13, [](const std::string& line) {
    return int32_t(line.size()) * 7;
  });
  if (measured.width < 0 || measured.width > stub::kMaxPaneTextWidth || measured.height < 13) abort();
  return 0;
}
