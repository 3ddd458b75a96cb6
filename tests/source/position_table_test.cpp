#include "golang/source/position_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using golang::source::NoPos;
using golang::source::PositionTable;

TEST(PositionTable, ResolvesFileLineAndColumnAcrossFiles) {
  PositionTable table;
  auto* a = table.addFile("a.go", "package a\n\nfunc f() {}\n");
  auto* b = table.addFile("b.go", "");
  auto* c = table.addFile("c.go", "x\r\ny");
  struct Case {
    golang::source::Pos pos;
    const char* file;
    int line, column;
  } cases[] = {
      {a->pos(0), "a.go", 1, 1},  {a->pos(9), "a.go", 1, 10},  {a->pos(10), "a.go", 2, 1},
      {a->pos(11), "a.go", 3, 1}, {a->pos(a->size()), "a.go", 3, 13},  // EOF after a final newline
      {b->pos(0), "b.go", 1, 1},  {c->pos(3), "c.go", 2, 1},
  };
  for (const Case& tc : cases) {
    auto p = table.position(tc.pos);
    EXPECT_EQ(p.filename, tc.file) << tc.pos;
    EXPECT_EQ(p.line, tc.line) << tc.pos;
    EXPECT_EQ(p.column, tc.column) << tc.pos;
  }
  EXPECT_FALSE(table.position(NoPos).valid());
  EXPECT_EQ(table.file(c->pos(c->size()) + 1), nullptr);
}

// line() remembers the last line it found: asked in any order, across line
// ends and file boundaries, it must agree with position().
TEST(PositionTable, LineAgreesWithPositionInAnyOrder) {
  PositionTable table;
  auto* a = table.addFile("a.go", "ab\ncd\n\nef");
  auto* b = table.addFile("b.go", "x\ny\n");
  std::vector<golang::source::Pos> order;
  for (std::uint32_t i = 0; i <= a->size(); ++i) order.push_back(a->pos(i));
  for (std::uint32_t i = 0; i <= b->size(); ++i) order.push_back(b->pos(i));
  std::vector<golang::source::Pos> reversed(order.rbegin(), order.rend());
  // Forward by a few lines at a time, and by more than a few.
  auto* c = table.addFile("c.go", std::string(40, '\n') + "z");
  std::vector<golang::source::Pos> strides;
  for (std::uint32_t stride = 1; stride <= 7; ++stride)
    for (std::uint32_t i = 0; i <= c->size(); i += stride) strides.push_back(c->pos(i));
  for (const auto& sequence : {order, reversed, strides}) {
    for (golang::source::Pos p : sequence) EXPECT_EQ(table.line(p), table.position(p).line) << p;
  }
  EXPECT_EQ(table.line(NoPos), 0);
  EXPECT_EQ(table.line(a->pos(a->size())), 4);  // EOF stays on the last line
  EXPECT_EQ(table.line(b->pos(0)), 1);          // the next file starts over
}

// Lines are found many bytes at a time: on texts of every length around
// those steps, with newlines anywhere (first byte, last byte, runs of them),
// every offset's line must be the count of newlines before it, plus one.
TEST(PositionTable, LinesOfTextsOfEveryShape) {
  PositionTable table;
  std::uint32_t seed = 7;
  for (std::size_t size = 0; size < 70; ++size) {
    for (int variant = 0; variant < 4; ++variant) {
      std::string text(size, 'x');
      for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 16) % (variant + 2) == 0) text[i] = '\n';
      }
      if (variant == 3 && size > 0) text.back() = '\n';
      auto* file = table.addFile("f.go", text);
      int newlines = 0;
      for (std::uint32_t i = 0; i <= size; ++i) {
        // A newline that ends the file starts no line.
        int want = newlines + 1 - (i == size && size > 0 && text.back() == '\n' ? 1 : 0);
        EXPECT_EQ(file->line(i), want) << "size " << size << " variant " << variant << " offset " << i;
        if (i < size && text[i] == '\n') ++newlines;
      }
    }
  }
}
