// Extraction benchmark, the stub's side: unpacks a package with the stub's
// own ExtractPackage (no window; the progress and questions go nowhere) and
// prints the time, the bytes written and the process's peak memory. With
// --checksum it times the package checksum against reading the same file.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "package/ByteSource.win.h"
#include "package/PackageReader.win.h"
#include "package/UnPack.win.h"
#include "util/Clock.win.h"

using namespace stub;

namespace {

class SilentUi : public ExtractUi {
 public:
  void Progress(int32_t, int32_t, int32_t, int32_t) override {}
  bool AskForDisk(const std::string&, const std::string&, const std::string&, int32_t) override { return false; }
  void ShowError(const std::string& text) override { std::printf("error box: %s\n", text.c_str()); }
};

uint64_t FolderBytes(const std::string& folder) {
  uint64_t total = 0;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      total += uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return total;
}

void PrintPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    std::printf("peak_working_set_mb=%.1f\n", double(counters.PeakWorkingSetSize) / 1048576.0);
    std::printf("peak_pagefile_mb=%.1f\n", double(counters.PeakPagefileUsage) / 1048576.0);
  }
}

int TimeChecksum(const std::string& path) {
  FileSource source;
  if (!source.Open(path)) return 1;
  const uint64_t size = source.Size();
  const PackageLayout layout = ReadLayout(source);
  int64_t t0 = MillisecondClock();
  const uint32_t sum = PackageChecksum(source, layout.trailer.TrailerLength());
  const int64_t checksumMs = MillisecondClock() - t0;

  // The baseline: the same file read start to end in 64 KiB pieces.
  std::vector<char> buffer(65536);
  t0 = MillisecondClock();
  uint64_t read = 0;
  for (size_t got; (got = source.ReadAt(read, buffer.data(), buffer.size())) > 0;) read += got;
  const int64_t readMs = MillisecondClock() - t0;
  std::printf("file_bytes=%llu checksum=0x%08X (%s)\n", (unsigned long long)size, sum,
              size > kChecksumSizeLimit ? "above the limit: not summed" : "summed");
  std::printf("checksum_ms=%lld\nread_ms=%lld\n", (long long)checksumMs, (long long)readMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--checksum") return TimeChecksum(argv[2]);
  if (argc != 3) {
    std::printf("usage: bench_extract PACKAGE DESTINATION | bench_extract --checksum PACKAGE\n");
    return 2;
  }
  ExtractRequest request;
  request.packagePath = argv[1];
  request.destination = argv[2];
  request.windowShown = false;  // no closing pause for a person to see the bar
  SilentUi ui;
  const int64_t t0 = MillisecondClock();
  const ExtractOutcome outcome = ExtractPackage(request, ui);
  if (!outcome.zlibError.empty()) {
    std::printf("zlib error: %s\n", outcome.zlibError.c_str());
    return 1;
  }
  const int64_t ms = MillisecondClock() - t0;
  const uint64_t bytes = FolderBytes(request.destination);
  std::printf("checksum_ok=%d engine=%s\n", outcome.checksumOk ? 1 : 0, outcome.engineEntry.c_str());
  std::printf("extract_ms=%lld\n", (long long)ms);
  std::printf("unpacked_bytes=%llu\n", (unsigned long long)bytes);
  PrintPeakMemory();
  return outcome.checksumOk ? 0 : 1;
}
