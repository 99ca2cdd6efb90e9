#pragma once
// Small building blocks for writes that must be on disk before the caller
// goes on, and that never leave a half-written file behind when they fail.
// They go through the host's file layer (platform/file_layer.h).
// Failures return false with the system's reason ("No space left on device").
#include <sys/types.h>

#include <string>
#include <string_view>

namespace qz {

// Writes all of data at offset, or at the current position when offset < 0,
// going on after a short write.
bool writeAll(int fd, std::string_view data, off_t offset, std::string& error);
// fdatasync with the reason on failure.
bool syncData(int fd, std::string& error);
// Cuts a file back to length after a failed write (best effort: the write's
// own reason is what gets reported).
void cutBack(int fd, off_t length);
// Makes a new or renamed directory entry durable.
void syncDirectoryOf(const std::string& path);
// A write past a file-size limit must fail (EFBIG) rather than end the program.
void ignoreFileSizeSignal();

// Appends bytes to a text file (created when missing) in one write and
// syncs it; on failure the file is cut back to its old length. A symbolic
// link in its place is refused, never followed.
bool appendDurably(const std::string& path, std::string_view bytes, std::string& error);
// Writes a whole new file (createFlag O_EXCL: only where none exists; O_TRUNC:
// over one) and syncs it; a file that failed half-way is removed again. A
// symbolic link in its place is never followed.
bool writeNewFile(const std::string& path, int createFlag, std::string_view bytes,
                  std::string& error);
// Replaces a whole file, or makes it: the bytes go to a new temporary file
// beside it (NAME.new) that is synced and renamed over the old one, so the old
// file stays as it was until the rename and a failure keeps it. A symbolic
// link in the file's place is refused. Every whole-file writer goes through here.
// The rename is made durable with a sync of the folder, unless the caller
// replaces several files in one folder and syncs it once after the last
// (FolderSync::byCaller, then syncDirectoryOf).
enum class FolderSync { now, byCaller };
bool replaceFileDurably(const std::string& path, std::string_view bytes, std::string& error,
                        FolderSync folder = FolderSync::now);

}  // namespace qz
