#include "golang/source/position_table.h"

#include <gtest/gtest.h>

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
  for (const auto& sequence : {order, reversed}) {
    for (golang::source::Pos p : sequence) EXPECT_EQ(table.line(p), table.position(p).line) << p;
  }
  EXPECT_EQ(table.line(NoPos), 0);
  EXPECT_EQ(table.line(a->pos(a->size())), 4);  // EOF stays on the last line
  EXPECT_EQ(table.line(b->pos(0)), 1);          // the next file starts over
}
