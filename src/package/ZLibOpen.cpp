/*
 * Inflates a zlib stream, or copies stored bytes, from a byte source into a caller's sink through
 * two fixed buffers of kBlockPiece bytes. It calls the pump between pieces. A guard object owns
 * the zlib stream so it is ended on every return. InflateBlock reuses the streaming path to fill a
 * string from memory.
 */
#include "package/ZLibOpen.h"

#include <zlib.h>

#include <vector>

#include "package/PackageFormat.h"
#include "util/CodeSize.h"

namespace stub {

namespace {

// One inflate stream, ended on every path.
class Inflater {
 public:
  // stream_ is declared before initCode_, so it is already zeroed when inflateInit sees it. The
  // zeroed allocator fields make zlib use its default allocators.
  Inflater() : initCode_(inflateInit(&stream_)) {}
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& operator*() { return stream_; }
  int initCode() const { return initCode_; }

 private:
  z_stream stream_{};
  int initCode_;
};

std::string Complaint(const z_stream& stream, int code) {
  // Z_NEED_DICT always gets zlib's generic text. Other codes prefer the stream's own message when
  // zlib set one.
  if (code == Z_NEED_DICT) return zError(Z_NEED_DICT);
  return stream.msg ? stream.msg : zError(code);
}

}  // namespace

STUB_OWN_FRAME InflateResult InflateStream(ByteSource& source, uint64_t offset, uint64_t size, PieceSink sink,
                                           PumpRoutine pump) {
  InflateResult result;
  Inflater inflater;
  z_stream& z = *inflater;
  if (inflater.initCode() != Z_OK) {
    result.zlibError = Complaint(z, inflater.initCode());
    return result;
  }
  std::vector<unsigned char> in(kBlockPiece), out(kBlockPiece);
  uint64_t consumed = 0;
  for (;;) {
    // Input is refilled only once zlib has used all of it and the block still has bytes. For a
    // block of 2.5 pieces, the reads are a full piece, a full piece, then half a piece.
    if (z.avail_in == 0 && consumed < size) {
      const size_t want = size - consumed < kBlockPiece ? size_t(size - consumed) : size_t(kBlockPiece);
      const size_t got = ReadZeroFilled(source, offset + consumed, in.data(), want);
      // A short read means the block runs past the file's end. It is reported with the Z_BUF_ERROR
      // text.
      if (got < want) {  // the file ended under the block
        result.zlibError = zError(Z_BUF_ERROR);
        return result;
      }
      consumed += got;
      z.next_in = in.data();
      z.avail_in = uInt(got);
    }
    // The output buffer is reused on each turn, so the sink must take the bytes before the next
    // inflate call overwrites them.
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int code = inflate(&z, Z_NO_FLUSH);
    const size_t have = out.size() - z.avail_out;
    if (have > 0) {
      sink(reinterpret_cast<const char*>(out.data()), have);
      result.produced += have;
    }
    if (code == Z_STREAM_END) return result;
    // Z_BUF_ERROR alone means no progress was possible this turn, and the loop refills. With no
    // input left and the whole block read, it means the stream lacks its end mark.
    const bool endedEarly = code == Z_BUF_ERROR && z.avail_in == 0 && consumed >= size;
    if (endedEarly || (code != Z_OK && code != Z_BUF_ERROR)) {
      result.zlibError = Complaint(z, code);
      return result;
    }
    if (pump) pump();
  }
}

uint64_t CopyStored(ByteSource& source, uint64_t offset, uint64_t size, PieceSink sink,
                    PumpRoutine pump) {
  std::vector<char> piece(kBlockPiece);
  uint64_t copied = 0;
  while (copied < size) {
    const size_t want = size - copied < kBlockPiece ? size_t(size - copied) : size_t(kBlockPiece);
    const size_t got = ReadZeroFilled(source, offset + copied, piece.data(), want);
    // A read that returns nothing ends the copy early. The caller sees the shortfall as a count
    // below size.
    if (got == 0) break;
    sink(piece.data(), got);
    copied += got;
    if (pump) pump();
  }
  return copied;
}

InflateResult InflateBlock(const std::string& compressed, std::string& inflated, PumpRoutine pump) {
  MemorySource source(compressed);
  // Cleared first, so a failed stream leaves only the partial output of this call in inflated.
  inflated.clear();
  return InflateStream(
      source, 0, compressed.size(), [&](const char* data, size_t size) { inflated.append(data, size); }, pump);
}

}  // namespace stub
