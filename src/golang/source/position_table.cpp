#include "golang/source/position_table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace golang::source {

void FileBuffer::buildLines() const {
  // Once built, the table holds at least the start 0, even for an empty file, so an empty table
  // means not built yet.
  if (!lineStarts_.empty()) return;
  lineStarts_.reserve(content_.size() / 32 + 1);
  lineStarts_.push_back(0);
  const char* data = content_.data();
  const std::size_t size = content_.size();
  // Every newline but one that ends the file starts a line: as in go/token,
  // the EOF position stays on the last line. Lines are short, so newlines
  // are found 16 bytes at a time rather than by a call each.
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)));
    // Each set bit is a newline and each round clears the lowest: with i at 16, bits 3 and 9 give
    // line starts 20 and 26.
    for (; mask != 0; mask &= mask - 1) {
      std::size_t next = i + static_cast<std::size_t>(__builtin_ctz(mask)) + 1;
      if (next < size) lineStarts_.push_back(static_cast<std::uint32_t>(next));
    }
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == '\n' && i + 1 < size) lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
  }
  lineStarts_.shrink_to_fit();  // the table lasts the run; the guess above may be far off
}

void FileBuffer::dropContent() {
  buildLines();
  std::string().swap(content_);
}

// size_ keeps its value, so positions still resolve to this file. With no table built yet, a line
// lookup before restoreContent would build a one-line table from the empty bytes and keep it.
std::string FileBuffer::takeContent() { return std::exchange(content_, std::string()); }

bool FileBuffer::restoreContent(std::string content) {
  if (content.size() != size_) return false;
  content_ = std::move(content);
  return true;
}

int FileBuffer::line(std::uint32_t offset) const {
  buildLines();
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<int>(it - lineStarts_.begin());
}

int FileBuffer::lineSpan(std::uint32_t offset, std::uint32_t& start, std::uint32_t& next) const {
  buildLines();
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  start = *(it - 1);
  // The size plus one keeps the EOF position inside the last line's span, and so inside the range
  // that line() remembers.
  next = it == lineStarts_.end() ? size() + 1 : *it;
  return static_cast<int>(it - lineStarts_.begin());
}

int FileBuffer::lineSpanAfter(int after, std::uint32_t offset, std::uint32_t& start, std::uint32_t& next) const {
  buildLines();
  // Positions come in walk order, mostly on the same line or a few after.
  const auto lines = static_cast<int>(lineStarts_.size());
  for (int line = after; line >= 1 && line <= lines && line < after + 4; ++line) {
    const std::uint32_t end = line < lines ? lineStarts_[static_cast<std::size_t>(line)] : size() + 1;
    if (offset < end) {
      start = lineStarts_[static_cast<std::size_t>(line - 1)];
      next = end;
      return line;
    }
  }
  return lineSpan(offset, start, next);
}

int PositionTable::lineOf(Pos p) const {
  const FileBuffer* f = lineFile_;
  if (f == nullptr || p < f->base() || p > f->base() + f->size()) f = file(p);
  if (f == nullptr) return 0;
  const bool after = f == lineFile_ && p >= lineFrom_ && lineFound_ > 0;
  lineFile_ = f;
  std::uint32_t start = 0, next = 0;
  int line = after ? f->lineSpanAfter(lineFound_, f->offset(p), start, next) : f->lineSpan(f->offset(p), start, next);
  lineFrom_ = f->pos(start);
  lineTo_ = f->pos(next);
  lineFound_ = line;
  return line;
}

int FileBuffer::column(std::uint32_t offset) const {
  buildLines();
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<int>(offset - *(it - 1)) + 1;
}

int FileBuffer::lineCount() const {
  buildLines();
  return static_cast<int>(lineStarts_.size());
}

PositionTable::PositionTable() = default;

FileBuffer* PositionTable::addFile(std::string name, std::string content) {
  // A file of n bytes covers n+1 positions (its EOF); one more keeps files apart.
  std::uint64_t next = static_cast<std::uint64_t>(next_) + content.size() + 1;
  // The sum is made in 64 bits so that this test sees the true total, not a wrapped one.
  if (next > 0xFFFFFFF0u) throw std::length_error("position table full: sources exceed 4 GiB");
  auto buf = std::make_unique<FileBuffer>(std::move(name), std::move(content), next_);
  bases_.push_back(next_);
  // A first file of 10 bytes has base 1 and owns 1 to 11; the next file gets base 12.
  next_ = static_cast<Pos>(next);
  files_.push_back(std::move(buf));
  return files_.back().get();
}

const FileBuffer* PositionTable::file(Pos p) const {
  if (p == NoPos || bases_.empty()) return nullptr;
  auto it = std::upper_bound(bases_.begin(), bases_.end(), p);
  if (it == bases_.begin()) return nullptr;
  const FileBuffer* f = files_[static_cast<std::size_t>(it - bases_.begin()) - 1].get();
  // The search settles on the last file for a position beyond it too, so the upper bound needs its
  // own test.
  if (p > f->base() + f->size()) return nullptr;
  return f;
}

Position PositionTable::position(Pos p) const {
  const FileBuffer* f = file(p);
  if (f == nullptr) return {};
  std::uint32_t off = f->offset(p);
  return {f->name(), f->line(off), f->column(off), off};
}

}  // namespace golang::source
