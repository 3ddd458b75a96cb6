// The canonical dump of one parsed file: the same lines, byte for byte, that
// tests/oracle/syntaxdump prints from go/parser's tree, so the two compare
// with diff. The format is described in tests/oracle/syntaxdump/main.go.
//
// Owns: nothing. Calls: golang_syntax (walk, nodePos/nodeEnd, token texts)
// and golang_source (positions).
#pragma once

#include <string>
#include <string_view>

#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"

namespace gomodel::tools {

// appendTreeDump appends one line per node of file, in walk order.
void appendTreeDump(const golang::source::PositionTable& table, golang::syntax::File* file,
                    std::string& out);

// appendEscaped appends text with backslash, \n, \r, \t and other control
// bytes (\xNN) escaped, so that it stays on one line.
void appendEscaped(std::string_view text, std::string& out);

}  // namespace gomodel::tools
