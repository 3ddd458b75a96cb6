#include "golang/source/position_table.h"

#include <gtest/gtest.h>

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
