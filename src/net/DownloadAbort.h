// The download abort flag: a running transfer stops after its current piece
// once the flag is set. Callers clear it right before a download; the main
// window sets it when it is closed or destroyed.
#pragma once

namespace stub {

void SetDownloadAbort(bool abort);
bool DownloadAborted();

}  // namespace stub
