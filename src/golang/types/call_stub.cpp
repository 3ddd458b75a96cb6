// Stand-in for call.cpp: selectors other than qualified names are invalid.
// Removed when call.cpp lands.
#include "golang/types/checker.h"

namespace golang::types {

void Checker::selector(Operand& x, syntax::SelectorExpr* e, bool wantType) {
  if (qualifiedIdent(x, e, wantType)) return;
  x.setInvalid();
  x.expr = e;
}

bool Checker::use(std::span<syntax::Expr* const>) { return false; }
bool Checker::useLHS(std::span<syntax::Expr* const>) { return false; }

}  // namespace golang::types
