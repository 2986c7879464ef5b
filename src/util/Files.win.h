// The Windows-only part of Files.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "util/Files.h"
#include "util/Handles.win.h"

namespace stub {

using FileHandle = HANDLE;

enum class SeekOrigin : uint32_t { Begin = 0, Current = 1, End = 2 };

// One open file; closed by the destructor. Not copyable, movable.
// Streams of any size are written piece by piece through one open handle, so a
// caller never holds a whole multi-gigabyte file in memory.
class File {
 public:
  enum class Mode {
    Read,    // existing file, read access, every kind of sharing allowed
    Write,   // existing file, write access, every kind of sharing allowed
    Create,  // a new or emptied file, write access, not shared while open
    CreateNew,  // a file that must not exist yet (else Open fails), write
                // access, not shared while open
    Append,  // existing file opened, or a missing one created; every write goes
             // to its end (also when another process appends meanwhile)
  };

  File() = default;

  // Opens `path` in `mode`, closing whatever this object held; false on failure.
  bool Open(const std::string& path, Mode mode);
  void Close();
  bool IsOpen() const;
  FileHandle Handle() const { return handle_.get(); }

  // Reads up to `count` bytes; returns how many arrived (0 at the end or on failure).
  uint32_t Read(void* buffer, uint32_t count);
  // Writes all `count` bytes, in one or more writes; false when a write fails
  // or writes nothing before all is written.
  bool WriteAll(const void* data, uint64_t count);
  // Sets the last-write time from a DOS date-and-time value; false on failure.
  bool SetDosDate(uint32_t dosDateTime);
  int64_t Size() const;
  int64_t Seek(int64_t offset, SeekOrigin origin);

 private:
  KernelHandle handle_;
};

// Reads the bytes of `path` from `offset` on, at most `maxLength` of them (0 =
// no limit), into `text`. True when that many bytes arrived; otherwise `text`
// is empty (missing file, offset outside the file, short read, not enough memory).
bool ReadFileText(const std::string& path, int64_t maxLength, std::string& text, int64_t offset = 0);
// Writes `text` to `path`: a created (emptied) file, or appended to the end of
// an existing one; texts above 1 MiB go in pieces (WritePieceSize). Sets the
// file's date when `dosDate` is not 0 and all was written. True when every
// byte was written.
bool WriteTextFile(const std::string& path, const std::string& text, uint32_t dosDate, bool append);
// Appends `text` in one write, creating the file when it is missing.
bool AppendToFile(const std::string& path, const std::string& text, uint32_t dosDate = 0);

// Size reported by a directory search for `path` (any attributes, folders
// included); 0 when nothing is found.
int64_t FileSizeByName(const std::string& path);
// Size of an open file; -1 on failure.
int64_t FileSizeByHandle(FileHandle file);
// Moves the file pointer; the new position, or -1 on failure.
int64_t FileSeek64(FileHandle file, int64_t offset, SeekOrigin origin);

// Bytes available to the caller on the drive holding `path`; -1 when the
// system cannot tell. Asks about the path's first folder level, then the drive
// root; an empty path asks about the current drive.
double DiskFreeBytes(const std::string& path);
// Sectors per cluster times bytes per sector of the drive named by the first
// three characters of `folder` (C:\); 0 when the system cannot tell.
uint32_t DriveClusterSize(const std::string& folder);

// Whether `path` names an existing folder (a two-character drive such as C:
// counts when the drive exists).
bool DirectoryExists(const std::string& path);
bool FileExists(const std::string& path);
// Creates `folder` with every missing parent; true when it exists afterwards.
bool CreateFolderTree(const std::string& folder);
// The file's last-write time as a local DOS date-time (date in the high
// word, time of day in the low word); 0 when the file cannot be found.
uint32_t FileDosDateTime(const std::string& path);

// Deletes every file (not folder) matching the wildcard `mask`, read-only,
// hidden and system files included; with `clearAttributes` their attributes
// are made normal first, otherwise read-only files stay. Failures are ignored.
// True when at least one file matched, deleted or not.
bool DeleteFiles(const std::string& mask, bool clearAttributes);
// Deletes `folder` with everything inside it. A linked folder (a junction or
// another reparse point), `folder` itself or one inside it, is never entered:
// the link itself is removed where the system lets a handle name the link,
// and left alone otherwise, so nothing outside the tree is touched. True when
// the folder existed and is gone.
bool DeleteTree(const std::string& folder, bool clearAttributes);
// DeleteTree, tried again every 50 ms for up to `limitMs` while the folder
// stays: a program that has just ended may hold its files for a moment
// longer. Messages are dispatched between the tries. True when the folder is
// gone (or was never there).
bool DeleteTreeWithin(const std::string& folder, bool clearAttributes, uint32_t limitMs);
// Whether `path` is a link (a reparse point: junction or symbolic link).
bool IsLink(const std::string& path);

}  // namespace stub
