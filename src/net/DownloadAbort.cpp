/*
 * Keeps the abort flag in one file-local bool that the setter and getter share.
 */
#include "net/DownloadAbort.h"

namespace stub {

namespace {
bool g_downloadAbort = false;
}  // namespace

void SetDownloadAbort(bool abort) { g_downloadAbort = abort; }
bool DownloadAborted() { return g_downloadAbort; }

}  // namespace stub
