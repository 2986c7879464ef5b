// The baseline: a plain WinINet loop that reads 64 KiB pieces into a file.
//
//   bench_wininet URL FILE    prints download_ms=, bytes=
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  // The clock starts before the session is opened, so opening WinINet, the connection and the
  // request all count in download_ms.
  QueryPerformanceCounter(&start);
  HINTERNET session = InternetOpenA("bench", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  // RELOAD fetches from the server rather than from WinINet's cache, and NO_CACHE_WRITE keeps the
  // body out of the cache, so repeated runs each measure the network.
  HINTERNET request = InternetOpenUrlA(session, argv[1], nullptr, 0, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  HANDLE file = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!request || file == INVALID_HANDLE_VALUE) return 1;
  std::vector<char> buffer(64 * 1024);
  unsigned long long total = 0;
  DWORD got = 0, wrote = 0;
  // The loop ends when a read fails or returns zero bytes, which marks the end of the body; a
  // failed read is not reported, and total then holds only what arrived.
  while (InternetReadFile(request, buffer.data(), DWORD(buffer.size()), &got) && got > 0) {
    WriteFile(file, buffer.data(), got, &wrote, nullptr);
    total += got;
  }
  CloseHandle(file);
  InternetCloseHandle(request);
  InternetCloseHandle(session);
  QueryPerformanceCounter(&end);
  // Ticks times 1000 over the frequency give milliseconds: 3,000,000 ticks at 10,000,000 per
  // second give 300.
  std::printf("download_ms=%lld\nbytes=%llu\n", (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, total);
  return 0;
}
