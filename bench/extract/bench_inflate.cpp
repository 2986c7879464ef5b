// Extraction benchmark, the baseline: a plain program that walks a package's
// blocks by itself and inflates each with zlib into a file of its own, with
// no checks beyond zlib's. It prints the time and the bytes written.
#include <windows.h>
#include <psapi.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

HANDLE g_in;

// Seeks, then reads exactly count bytes; a short read counts as failure, so every caller's check
// stops the program on a truncated package.
bool ReadAt(uint64_t offset, void* buffer, DWORD count) {
  LARGE_INTEGER to;
  to.QuadPart = LONGLONG(offset);
  DWORD got = 0;
  return SetFilePointerEx(g_in, to, nullptr, FILE_BEGIN) && ReadFile(g_in, buffer, count, &got, nullptr) &&
         got == count;
}

// Little-endian read; the top byte is widened to uint32_t before its shift so that the shift by 24
// stays unsigned. Bytes 10 00 00 00 (hex) give 16.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: bench_inflate PACKAGE DESTINATION\n");
    return 2;
  }
  const std::string dest = argv[2];
  CreateDirectoryA(dest.c_str(), nullptr);
  g_in = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (g_in == INVALID_HANDLE_VALUE) return 1;
  LARGE_INTEGER size;
  GetFileSizeEx(g_in, &size);

  const DWORD t0 = GetTickCount();
  // The trailer: the last 74 bytes (a package without appended bytes).
  unsigned char trailer[74];
  if (!ReadAt(uint64_t(size.QuadPart) - 74, trailer, 74)) return 1;
  // The trailer's second byte is the number of leading header records, which are not inflated;
  // zero there means two.
  const int headerCount = trailer[1] ? trailer[1] : 2;
  // Bytes 4 to 7 of the trailer hold the offset of the first record.
  uint64_t position = Le32(trailer + 4);
  const uint64_t end = uint64_t(size.QuadPart) - 74;

  std::vector<unsigned char> in(65536), out(262144);
  uint64_t written = 0;
  // Each record is a 4-byte signed length followed by its data; the walk stops once fewer than
  // four bytes remain before the trailer.
  for (int record = 1; position + 4 <= end; ++record) {
    unsigned char word[4];
    if (!ReadAt(position, word, 4)) return 1;
    const int32_t length = int32_t(Le32(word));
    // The data's size is the length's magnitude, so a record of length -100 is still stepped over,
    // 100 bytes on.
    const uint64_t bytes = length < 0 ? uint64_t(-int64_t(length)) : uint64_t(length);
    uint64_t offset = position + 4;
    position = offset + bytes;
    // position already points past this record, so skipping headers and records of zero or
    // negative length costs no reading.
    if (record <= headerCount || length <= 0) continue;

    // Each inflated record goes to a file of its own named by its record number, such as block3
    // for the third.
    const std::string target = dest + "\\block" + std::to_string(record);
    HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    z_stream z = {};
    inflateInit(&z);
    int code = Z_OK;
    uint64_t left = bytes;
    // Input is refilled only once zlib has used up the previous piece, and the output is written
    // after every call, so memory stays at the two fixed buffers.
    while (code != Z_STREAM_END) {
      if (z.avail_in == 0 && left > 0) {
        const DWORD want = DWORD(left < in.size() ? left : in.size());
        if (!ReadAt(offset, in.data(), want)) return 1;
        offset += want;
        left -= want;
        z.next_in = in.data();
        z.avail_in = want;
      }
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      code = inflate(&z, Z_NO_FLUSH);
      // A stream whose record bytes run out before its end leaves zlib unable to progress; it
      // answers Z_BUF_ERROR, and the program stops here.
      if (code != Z_OK && code != Z_STREAM_END) {
        std::printf("zlib error %d in record %d\n", code, record);
        return 1;
      }
      DWORD put = 0;
      // The bytes produced are the buffer's size minus the space zlib left free.
      WriteFile(file, out.data(), DWORD(out.size() - z.avail_out), &put, nullptr);
      written += put;
    }
    inflateEnd(&z);
    CloseHandle(file);
  }
  const DWORD ms = GetTickCount() - t0;
  std::printf("inflate_ms=%lu\nunpacked_bytes=%llu\n", (unsigned long)ms, (unsigned long long)written);
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    std::printf("peak_working_set_mb=%.1f\n", double(counters.PeakWorkingSetSize) / 1048576.0);
  return 0;
}
