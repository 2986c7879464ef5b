// Runs the publisher signature check on one file for the tests, which sign
// their files on the host:
//
//   signature_host FILE PIN RESULT   writes the check's refusal to RESULT
//                                    ("" when the file is accepted)
//
// Exit code 0 when the file is accepted, 1 when it is refused, 2 on wrong use.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "package/PublisherCheck.win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc != 4) return 2;
  const std::string problem = stub::PublisherSignatureProblem(__argv[1], __argv[2]);
  HANDLE out = CreateFileA(__argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  WriteFile(out, problem.data(), DWORD(problem.size()), &written, nullptr);
  CloseHandle(out);
  return problem.empty() ? 0 : 1;
}
