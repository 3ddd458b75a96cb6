// Helpers shared by the statement files (stmt, range, labels, return):
// the control-flow context of a statement and the statement entry points
// that checker.h does not expose. Internal to golang_types.
//
// Owns: nothing. Calls: checker.h.
#pragma once

#include <span>

#include "golang/types/checker.h"

namespace golang::types {

// StmtContext says which control-flow statements are allowed where a
// statement stands, plus what error messages need to know.
enum StmtContext : unsigned {
  BreakOk = 1u << 0,
  ContinueOk = 1u << 1,
  FallthroughOk = 1u << 2,
  FinalSwitchCase = 1u << 3,  // last clause of an expression switch
  InTypeSwitch = 1u << 4,
};

// checkStmt checks one statement (null and bad statements are ignored).
void checkStmt(Checker& check, unsigned ctxt, syntax::Stmt* s);
// checkStmtList checks a statement list; fallthrough is allowed only in its
// last non-empty statement, and only if ctxt allows it.
void checkStmtList(Checker& check, unsigned ctxt, std::span<syntax::Stmt*> list);
// checkRangeStmt checks a for-range statement; ctxt already allows break
// and continue.
void checkRangeStmt(Checker& check, unsigned ctxt, syntax::RangeStmt* s);

}  // namespace golang::types
