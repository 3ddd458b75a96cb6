// Terminating statements, for the "missing return" error of functions
// with results.
#include "golang/types/stmt_internal.h"

namespace golang::types {

namespace {

using syntax::NodeKind;
using syntax::Token;

// Declared ahead because hasBreak and hasBreakList call each other: a statement holding a list
// hands it to hasBreakList, which asks hasBreak about each element.
bool hasBreak(syntax::Stmt* s, std::string_view label, bool implicit);

bool hasBreakList(std::span<syntax::Stmt*> list, std::string_view label, bool implicit) {
  for (syntax::Stmt* s : list)
    if (hasBreak(s, label, implicit)) return true;
  return false;
}

// hasBreak reports whether s holds a break that leaves the statement
// labelled label; implicit says whether an unlabelled break counts.
bool hasBreak(syntax::Stmt* s, std::string_view label, bool implicit) {
  // Null is accepted, so callers may pass a missing loop or switch body without testing it first.
  if (s == nullptr) return false;
  // A nested breakable statement catches unlabelled breaks.
  auto labelledIn = [&](syntax::BlockStmt* body) { return !label.empty() && hasBreak(body, label, false); };
  switch (s->kind) {
    case NodeKind::LabeledStmt: return hasBreak(syntax::cast<syntax::LabeledStmt>(s)->S, label, implicit);
    case NodeKind::BranchStmt: {
      auto* b = syntax::cast<syntax::BranchStmt>(s);
      if (b->Tok != Token::BREAK) return false;
      // An unlabelled break belongs to the innermost breakable statement, so it counts only while
      // the walk has not entered a nested one.
      if (b->Label == nullptr) return implicit;
      return b->Label->Name() == label;
    }
    case NodeKind::BlockStmt: return hasBreakList(syntax::cast<syntax::BlockStmt>(s)->List, label, implicit);
    case NodeKind::IfStmt: {
      auto* i = syntax::cast<syntax::IfStmt>(s);
      // An if does not catch breaks, so implicit passes through unchanged, unlike for the switch,
      // select and loop cases below.
      return hasBreak(i->Body, label, implicit) || (i->Else != nullptr && hasBreak(i->Else, label, implicit));
    }
    case NodeKind::CaseClause: return hasBreakList(syntax::cast<syntax::CaseClause>(s)->Body, label, implicit);
    case NodeKind::CommClause: return hasBreakList(syntax::cast<syntax::CommClause>(s)->Body, label, implicit);
    case NodeKind::SwitchStmt: return labelledIn(syntax::cast<syntax::SwitchStmt>(s)->Body);
    case NodeKind::TypeSwitchStmt: return labelledIn(syntax::cast<syntax::TypeSwitchStmt>(s)->Body);
    case NodeKind::SelectStmt: return labelledIn(syntax::cast<syntax::SelectStmt>(s)->Body);
    case NodeKind::ForStmt: return labelledIn(syntax::cast<syntax::ForStmt>(s)->Body);
    case NodeKind::RangeStmt: return labelledIn(syntax::cast<syntax::RangeStmt>(s)->Body);
    default: return false;
  }
}

// Only the last non-empty statement decides; a list that is empty or holds nothing but empty
// statements does not terminate.
bool isTerminatingList(Checker& check, std::span<syntax::Stmt*> list, std::string_view label) {
  // Trailing empty statements are permitted.
  for (std::size_t i = list.size(); i > 0; --i)
    if (!syntax::isa<syntax::EmptyStmt>(list[i - 1])) return check.isTerminating(list[i - 1], label);
  return false;
}

// A switch terminates when it has a default, each clause body ends in a terminating statement and
// no break leaves the switch. With "case 1: return" and no default, other values would fall out of
// the bottom, so the result is false.
bool isTerminatingSwitch(Checker& check, syntax::BlockStmt* body, std::string_view label) {
  if (body == nullptr) return false;
  bool hasDefault = false;
  for (syntax::Stmt* s : body->List) {
    auto* cc = syntax::as<syntax::CaseClause>(s);
    if (cc == nullptr) return false;
    if (cc->List.empty()) hasDefault = true;
    // The label names the switch itself, so it matters to the break search but not to the clause's
    // last statement, which gets an empty one.
    if (!isTerminatingList(check, cc->Body, "") || hasBreakList(cc->Body, label, true)) return false;
  }
  return hasDefault;
}

}  // namespace

// The label is the one attached directly to s, or empty. It is needed so that "break L" from
// inside nested statements is recognised as leaving s.
bool Checker::isTerminating(syntax::Stmt* s, std::string_view label) {
  if (s == nullptr) return false;
  switch (s->kind) {
    case NodeKind::LabeledStmt: {
      auto* l = syntax::cast<syntax::LabeledStmt>(s);
      return isTerminating(l->S, l->Label != nullptr ? l->Label->Name() : std::string_view());
    }
    case NodeKind::ExprStmt: {
      // A call of the predeclared panic (possibly parenthesised) terminates.
      auto* call = syntax::as<syntax::CallExpr>(unparen(syntax::cast<syntax::ExprStmt>(s)->X));
      // The call is looked up by node, not by the name panic, so calls must already be recorded in
      // env.isPanic when this runs; without that set no call terminates.
      return call != nullptr && env.isPanic != nullptr && env.isPanic->count(call) != 0;
    }
    case NodeKind::ReturnStmt: return true;
    case NodeKind::BranchStmt: {
      Token tok = syntax::cast<syntax::BranchStmt>(s)->Tok;
      return tok == Token::GOTO || tok == Token::FALLTHROUGH;
    }
    case NodeKind::BlockStmt: return isTerminatingList(*this, syntax::cast<syntax::BlockStmt>(s)->List, "");
    case NodeKind::IfStmt: {
      auto* i = syntax::cast<syntax::IfStmt>(s);
      // Without an else, a false condition falls through to the next statement. An else-if chain
      // is settled by recursion on Else.
      return i->Else != nullptr && isTerminating(i->Body, "") && isTerminating(i->Else, "");
    }
    case NodeKind::SwitchStmt: return isTerminatingSwitch(*this, syntax::cast<syntax::SwitchStmt>(s)->Body, label);
    case NodeKind::TypeSwitchStmt:
      return isTerminatingSwitch(*this, syntax::cast<syntax::TypeSwitchStmt>(s)->Body, label);
    case NodeKind::SelectStmt: {
      auto* body = syntax::cast<syntax::SelectStmt>(s)->Body;
      if (body == nullptr) return false;
      // No default is required, since a select blocks until a clause can run; with no clauses the
      // loop is skipped and "select {}" terminates, as it blocks forever.
      for (syntax::Stmt* c : body->List) {
        auto* cc = syntax::as<syntax::CommClause>(c);
        if (cc == nullptr) return false;
        if (!isTerminatingList(*this, cc->Body, "") || hasBreakList(cc->Body, label, true)) return false;
      }
      return true;
    }
    case NodeKind::ForStmt: {
      auto* f = syntax::cast<syntax::ForStmt>(s);
      // In "L: for { select { case <-c: break L } }" the labelled break is found and the loop does
      // not terminate; a plain break there would leave only the select, so the loop would still
      // count as terminating.
      return f->Cond == nullptr && !hasBreak(f->Body, label, true);
    }
    default: return false;  // declarations, simple statements, go, defer, range
  }
}

}  // namespace golang::types
