/*
 * Each function opens the path as a FileSource and calls the byte-source function of the same
 * name; a file that fails to open reads as empty.
 */
#include "package/PackageReader.win.h"

namespace stub {

TrailerRecord ReadTrailer(const std::string& path) {
  FileSource source;
  source.Open(path);  // an unopened source reads as empty
  return ReadTrailer(source);
}

bool IsPeImage(const std::string& path) {
  FileSource source;
  return source.Open(path) && IsPeImage(source);
}

uint32_t PackageChecksum(const std::string& path, uint32_t trailerLength) {
  FileSource source;
  return source.Open(path) ? PackageChecksum(source, trailerLength) : 0;
}

}  // namespace stub
