// Interim definitions of the window frame and of the contest file's in-place
// rewrite, so the post-contest program links before the shared toolkit and
// core code land. Removed once they do.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "core/contest_file.h"
#include "toolkit/window_box.h"

namespace qz {

void XXBOX(Screen& screen, const std::string& title, int top, int left, int height, int width,
           int titleFg, int titleBg, int spare, int frameBg, int frameFg) {
  auto colour = [](int c) { return c >= 0 && c <= 16; };
  // The frame ends at row top + height - 1 and column left + width - 1, so these limits keep it
  // within 25 rows and 80 columns. Equal foreground and background colours are refused too, as the
  // text would be invisible.
  bool ok = static_cast<int>(title.size()) <= width && top >= 1 && top <= 22 && left >= 1 && left <= 78 &&
            top + height <= 26 && left + width <= 81 && colour(titleFg) && colour(titleBg) &&
            titleFg != titleBg && colour(spare) && colour(frameBg) && spare != frameBg && colour(frameFg) &&
            frameFg != frameBg;
  if (!ok) {
    screen.locate(25, 2);
    screen.print("XXBOX - Error");
    return;
  }
  int bottom = top + height - 1;
  std::string inner(static_cast<size_t>(width - 2), static_cast<char>(205));
  screen.put(top, left, std::string(1, static_cast<char>(201)) + inner + static_cast<char>(187), frameFg, frameBg);
  screen.put(bottom, left, std::string(1, static_cast<char>(200)) + inner + static_cast<char>(188), frameFg, frameBg);
  std::string middle = std::string(1, static_cast<char>(186)) + std::string(static_cast<size_t>(width - 2), ' ') +
                       static_cast<char>(186);
  for (int r = top + 1; r < bottom; ++r) screen.put(r, left, middle, frameFg, frameBg);
  if (!title.empty()) {
    // In the default rounding mode a half goes to the even neighbour: width 60 with a 27-character
    // title gives 16.5 and so offset 16, while 17.5 would give 18.
    int offset = static_cast<int>(std::nearbyint((width - static_cast<int>(title.size())) / 2.0));
    screen.put(top, left + offset, title, titleFg, titleBg);
  }
}

ContestFile::~ContestFile() { close(); }

bool ContestFile::open(const std::string& path, std::string& error) {
  // Releases the descriptor of an earlier open, which the assignment below would otherwise leak.
  close();
  fd_ = ::open(path.c_str(), O_RDWR);
  if (fd_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void ContestFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the file as closed, so that a second call or the destructor closes nothing and
  // writeRecord refuses to write.
  fd_ = -1;
}

// Overwrites one record in place, counting from 1. The text is cut or padded with blanks to
// kRecordLength, so the records around it keep their positions. Success is returned only after a
// complete write and a successful fdatasync.
bool ContestFile::writeRecord(int recordNumber, std::string_view text, std::string& error) {
  std::string record(text.substr(0, kRecordLength));
  record.resize(kRecordLength, ' ');
  record += "\r\n";
  off_t at = static_cast<off_t>(recordNumber - 1) * kRecordBytes;
  if (fd_ < 0 || recordNumber < 1 ||
      ::pwrite(fd_, record.data(), record.size(), at) != static_cast<ssize_t>(record.size()) ||
      ::fdatasync(fd_) != 0) {
    error = fd_ < 0 ? "file not open" : std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace qz
