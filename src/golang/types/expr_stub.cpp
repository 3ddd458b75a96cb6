// Stand-in for expr.cpp: constant expressions only (literals, names, qualified
// names, parentheses, binary operations on constants). Removed when expr.cpp lands.
#include "golang/types/checker.h"
#include "golang/types/predicates.h"
#include "golang/types/universe.h"

namespace golang::types {

// Evaluates a constant expression by recursion over the syntax tree and leaves its mode, type and
// value in x. Literals become untyped constants directly, while plain and qualified names are
// passed on to ident and qualifiedIdent. A binary expression evaluates its sides into separate
// operands and then folds the two values. Node kinds without a case leave x invalid, and no
// message is reported here.
void Checker::expr(Target*, Operand& x, syntax::Expr* e) {
  using namespace syntax;
  x = Operand{};
  x.expr = e;
  switch (e->kind) {
    case NodeKind::BasicLit: {
      auto* lit = cast<BasicLit>(e);
      BasicKind k = lit->LitKind == Token::STRING ? BasicKind::UntypedString
                    : lit->LitKind == Token::FLOAT ? BasicKind::UntypedFloat
                    : lit->LitKind == Token::CHAR  ? BasicKind::UntypedRune
                                                   : BasicKind::UntypedInt;
      x.setConst(e, basicType(k), constant::makeFromLiteral(lit->Value, lit->LitKind));
      return;
    }
    case NodeKind::Ident: ident(x, cast<Ident>(e), false); return;
    // The recursive call sets x.expr to the inner expression, so it is put back to keep the
    // parentheses in the operand.
    case NodeKind::ParenExpr: expr(nullptr, x, cast<ParenExpr>(e)->X); x.expr = e; return;
    case NodeKind::SelectorExpr: qualifiedIdent(x, cast<SelectorExpr>(e), false); return;
    case NodeKind::BinaryExpr: {
      auto* b = cast<BinaryExpr>(e);
      Operand y;
      expr(nullptr, x, b->X);
      expr(nullptr, y, b->Y);
      // Folding needs two constant values, so one side that is a variable or invalid makes the
      // whole expression invalid.
      if (x.mode != OperandMode::Constant || y.mode != OperandMode::Constant) {
        x.setInvalid();
        return;
      }
      constant::OpResult r = (b->Op == Token::SHL || b->Op == Token::SHR)
                                 ? constant::shift(x.val, b->Op, static_cast<std::uint64_t>(constant::int64Val(y.val)))
                                 : constant::binaryOp(x.val, b->Op, y.val);
      x.setConst(e, isTyped(x.type) ? x.type : y.type, r.value);
      return;
    }
    default: x.setInvalid(); return;
  }
}

}  // namespace golang::types
