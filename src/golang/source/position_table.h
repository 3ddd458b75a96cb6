// PositionTable: one table shared by every file of a load. A Pos is a
// 32-bit offset into the table's global range; each file owns [base, base+size].
// Pos 0 is "no position".
//
// Owns: the file buffers (their bytes live as long as the table, so
// identifiers may be string_views into them, except in trees parsed without
// bodies, whose files' bytes are dropped) and each file's line starts.
// Calls: nothing but the C++ runtime.
//
// Files are added on one thread, in a fixed order; afterwards any thread may
// read a file's content. Line tables are built by the thread that parsed the
// file before sharing it (buildLineTable), or else on first lookup, which
// must happen on one thread (the analysis runs on one thread).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace golang::source {

using Pos = std::uint32_t;
inline constexpr Pos NoPos = 0;

// FileBuffer is one source file: its name as given and its bytes.
class FileBuffer {
 public:
  FileBuffer(std::string name, std::string content, Pos base)
      : name_(std::move(name)), content_(std::move(content)), base_(base),
        size_(static_cast<std::uint32_t>(content_.size())) {}

  const std::string& name() const { return name_; }
  std::string_view content() const { return content_; }
  Pos base() const { return base_; }
  // size in bytes; the file covers positions base .. base+size (EOF included).
  std::uint32_t size() const { return size_; }
  Pos pos(std::uint32_t offset) const { return base_ + offset; }
  std::uint32_t offset(Pos p) const { return p - base_; }

  // line returns the 1-based physical line of an offset (line directives are
  // never applied).
  int line(std::uint32_t offset) const;
  // lineSpan is line that also gives the offsets where that line starts and
  // where the next one does (the size plus one on the last line).
  int lineSpan(std::uint32_t offset, std::uint32_t& start, std::uint32_t& next) const;
  // lineSpanAfter is lineSpan for an offset known to lie at or after the
  // start of line after: the few lines that follow it are tried first.
  int lineSpanAfter(int after, std::uint32_t offset, std::uint32_t& start, std::uint32_t& next) const;
  // column returns the 1-based byte column of an offset.
  int column(std::uint32_t offset) const;
  int lineCount() const;
  // buildLineTable makes the line table now: the thread that parsed a file
  // builds it there, before the file is shared, so the analysis need not.
  void buildLineTable() const { buildLines(); }

  // dropContent frees the bytes once nothing needs them: a tree parsed with
  // ParseMode::SkipBodies holds copies of its texts. Lines and columns stay
  // known; content() is empty from then on. By the thread that parsed it,
  // before the file is shared.
  void dropContent();
  // takeContent hands the bytes back to the caller (a buffer it reuses) once
  // a file is indexed: no tree refers to them, and lines stay unknown until
  // restoreContent brings the bytes back for a parse. By the thread that
  // read it, before the file is shared.
  std::string takeContent();
  // restoreContent gives a file whose bytes were dropped its bytes again (read
  // anew, to be parsed after all); false, leaving it empty, when content is
  // not of the file's size (the file changed since). By the thread that
  // parses it, before the file is shared.
  bool restoreContent(std::string content);

 private:
  void buildLines() const;

  std::string name_;
  std::string content_;
  Pos base_;
  std::uint32_t size_;
  mutable std::vector<std::uint32_t> lineStarts_;
};

struct Position {
  std::string_view filename;  // empty when the position is unknown
  int line = 0;               // 1-based; 0 when unknown
  int column = 0;             // 1-based byte column; 0 when unknown
  std::uint32_t offset = 0;
  bool valid() const { return line > 0; }
};

class PositionTable {
 public:
  PositionTable();
  PositionTable(const PositionTable&) = delete;
  PositionTable& operator=(const PositionTable&) = delete;

  // addFile takes ownership of content and assigns the next base.
  FileBuffer* addFile(std::string name, std::string content);

  // file returns the file that holds p, or nullptr (NoPos, out of range).
  const FileBuffer* file(Pos p) const;
  // position resolves p to file name, physical line and column.
  Position position(Pos p) const;
  // line gives p's physical line. Callers ask for positions in walk order,
  // so the last line found is remembered: one table is used by one thread at
  // a time (see the owners of the table).
  int line(Pos p) const {
    if (p >= lineFrom_ && p < lineTo_) return lineFound_;
    return lineOf(p);
  }

  std::size_t fileCount() const { return files_.size(); }
  const FileBuffer* fileAt(std::size_t i) const { return files_[i].get(); }

 private:
  int lineOf(Pos p) const;

  std::vector<std::unique_ptr<FileBuffer>> files_;
  std::vector<Pos> bases_;
  Pos next_ = 1;
  // The line line() found last: positions [lineFrom_, lineTo_) are on it;
  // and the file it was in, whose next line is most often the one asked.
  mutable Pos lineFrom_ = 0, lineTo_ = 0;
  mutable int lineFound_ = 0;
  mutable const FileBuffer* lineFile_ = nullptr;
};

}  // namespace golang::source
