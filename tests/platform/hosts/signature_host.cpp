// Runs the publisher signature check on one file for the tests, which sign
// their files on the host:
//
//   signature_host FILE PIN RESULT   writes the check's refusal to RESULT
//                                    ("" when the file is accepted)
//   signature_host /digest FILE SHA256 RESULT   the same for the published digest
//
// Exit code 0 when the file is accepted, 1 when it is refused, 2 on wrong use.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "package/PublisherCheck.win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const bool digest = __argc == 5 && std::string(__argv[1]) == "/digest";
  if (__argc != 4 && !digest) return 2;
  char** args = __argv + (digest ? 1 : 0);
  const std::string problem = digest ? stub::PublishedDigestProblem(args[1], args[2])
                                     : stub::PublisherSignatureProblem(args[1], args[2]);
  HANDLE out = CreateFileA(args[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  WriteFile(out, problem.data(), DWORD(problem.size()), &written, nullptr);
  CloseHandle(out);
  return problem.empty() ? 0 : 1;
}
