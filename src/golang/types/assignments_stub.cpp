// Stand-in for assignments.cpp: declared objects take the operand's
// (default) type. Removed when assignments.cpp lands.
#include "golang/types/checker.h"
#include "golang/types/predicates.h"
#include "golang/types/universe.h"

namespace golang::types {

void Checker::initConst(Const* lhs, Operand& x) {
  if (x.mode != OperandMode::Constant || !isValid(x.type)) {
    if (lhs->typ == nullptr) lhs->typ = invalidType();
    return;
  }
  if (lhs->typ == nullptr) lhs->typ = x.type;
  lhs->val = x.val;
}

void Checker::initVar(Var* lhs, Operand& x, std::string_view) {
  if (lhs->typ == nullptr) lhs->typ = x.invalid() || x.type == nullptr ? invalidType() : defaultType(x.type);
}

void Checker::initVars(std::span<Var*> lhs, std::span<syntax::Expr*>, syntax::ReturnStmt*) {
  for (Var* v : lhs)
    if (v->typ == nullptr) v->typ = invalidType();
}

}  // namespace golang::types
