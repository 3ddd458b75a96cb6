// Labels: the label scope of a function body, the targets of labelled
// break, continue and goto, jumps into blocks or over variable
// declarations, and unused labels. Runs after the body, only when the body
// uses labels.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "golang/types/stmt_internal.h"

namespace golang::types {

namespace {

using syntax::Token;

// Block is one nesting level of statement lists, for goto targets.
struct Block {
  Block* parent = nullptr;
  syntax::LabeledStmt* lstmt = nullptr;  // labelled statement this block belongs to, or null
  std::unordered_map<std::string_view, syntax::LabeledStmt*> labels;

  // gotoTarget finds the labelled statement name in this block or an enclosing one.
  syntax::LabeledStmt* gotoTarget(std::string_view name) const {
    for (const Block* b = this; b != nullptr; b = b->parent) {
      auto it = b->labels.find(name);
      if (it != b->labels.end()) return it->second;
    }
    return nullptr;
  }
  // enclosingTarget finds the labelled statement name that encloses this block.
  syntax::LabeledStmt* enclosingTarget(std::string_view name) const {
    for (const Block* b = this; b != nullptr; b = b->parent)
      if (b->lstmt != nullptr && b->lstmt->Label->Name() == name) return b->lstmt;
    return nullptr;
  }
};

class LabelChecker {
 public:
  // Labels live in a scope of their own, apart from the body's blocks.
  LabelChecker(Checker& check, syntax::BlockStmt* body)
      : check_(check), all_(check.newScope(nullptr, syntax::nodePos(body), syntax::nodeEnd(body), "label")) {}

  void run(syntax::BlockStmt* body) {
    std::vector<syntax::BranchStmt*> fwdJumps = blockBranches(nullptr, nullptr, body->List);
    // Forward jumps left over found no label: it is undeclared, or inside a block.
    for (syntax::BranchStmt* jmp : fwdJumps) {
      std::string_view name = jmp->Label->Name();
      if (auto* lbl = as<Label>(all_->lookup(name))) {
        lbl->used = true;  // one error is enough
        check_.errorf(jmp->Label->NamePos, "goto ", name, " jumps into block");
      } else {
        check_.errorf(jmp->Label->NamePos, "label ", name, " not declared");
      }
    }
    std::vector<Label*> unused;
    for (Object* obj : all_->objects())
      if (auto* lbl = as<Label>(obj); lbl != nullptr && !lbl->used) unused.push_back(lbl);
    std::sort(unused.begin(), unused.end(), [](const Label* a, const Label* b) { return a->pos < b->pos; });
    for (Label* lbl : unused) check_.softErrorf(lbl->pos, "label ", lbl->name, " declared and not used");
  }

 private:
  // State of one statement list while its branches are collected.
  struct ListState {
    Block block;
    Pos varDeclPos = NoPos;
    std::vector<syntax::BranchStmt*> fwdJumps;
    std::vector<syntax::BranchStmt*> badJumps;  // forward jumps seen before the last variable declaration
  };

  // blockBranches collects the branches of list; it returns the forward
  // jumps it could not resolve.
  std::vector<syntax::BranchStmt*> blockBranches(Block* parent, syntax::LabeledStmt* lstmt,
                                                 std::span<syntax::Stmt*> list) {
    ListState st;
    st.block.parent = parent;
    st.block.lstmt = lstmt;
    for (syntax::Stmt* s : list) stmtBranches(st, nullptr, s);
    return std::move(st.fwdJumps);
  }

  void nested(ListState& st, syntax::LabeledStmt* lstmt, std::span<syntax::Stmt*> list) {
    // Unresolved jumps of the nested block become forward jumps here.
    std::vector<syntax::BranchStmt*> inner = blockBranches(&st.block, lstmt, list);
    st.fwdJumps.insert(st.fwdJumps.end(), inner.begin(), inner.end());
  }

  void recordVarDecl(ListState& st, Pos pos) {
    st.varDeclPos = pos;
    st.badJumps = st.fwdJumps;
  }

  void declareLabel(ListState& st, syntax::LabeledStmt* s) {
    std::string_view name = s->Label->Name();
    Label* lbl = check_.newLabel(s->Label->NamePos, name);
    if (all_->insert(lbl, check_.arenaFor(all_)) != nullptr) {
      check_.softErrorf(lbl->pos, "label ", name, " already declared");
    } else {
      st.block.labels.emplace(name, s);
      check_.recordDef(s->Label, lbl);
    }
    // Resolve the forward jumps to this label.
    std::size_t kept = 0;
    for (syntax::BranchStmt* jmp : st.fwdJumps) {
      if (jmp->Label->Name() != name) {
        st.fwdJumps[kept++] = jmp;
        continue;
      }
      lbl->used = true;
      check_.recordUse(jmp->Label, lbl);
      bool overDecl = st.varDeclPos != NoPos &&
                      std::find(st.badJumps.begin(), st.badJumps.end(), jmp) != st.badJumps.end();
      if (overDecl)
        check_.softErrorf(jmp->Label->NamePos, "goto ", name, " jumps over variable declaration at line ",
                          check_.where(st.varDeclPos).line);
    }
    st.fwdJumps.resize(kept);
  }

  void branch(ListState& st, syntax::BranchStmt* s) {
    if (s->Label == nullptr) return;  // checked with the statement
    std::string_view name = s->Label->Name();
    switch (s->Tok) {
      case Token::BREAK: {
        syntax::LabeledStmt* t = st.block.enclosingTarget(name);
        bool valid = t != nullptr && t->S != nullptr &&
                     (syntax::isa<syntax::SwitchStmt>(t->S) || syntax::isa<syntax::TypeSwitchStmt>(t->S) ||
                      syntax::isa<syntax::SelectStmt>(t->S) || syntax::isa<syntax::ForStmt>(t->S) ||
                      syntax::isa<syntax::RangeStmt>(t->S));
        if (!valid) {
          check_.errorf(s->Label->NamePos, "invalid break label ", name);
          return;
        }
        break;
      }
      case Token::CONTINUE: {
        syntax::LabeledStmt* t = st.block.enclosingTarget(name);
        bool valid = t != nullptr && (syntax::isa<syntax::ForStmt>(t->S) || syntax::isa<syntax::RangeStmt>(t->S));
        if (!valid) {
          check_.errorf(s->Label->NamePos, "invalid continue label ", name);
          return;
        }
        break;
      }
      case Token::GOTO:
        if (st.block.gotoTarget(name) == nullptr) {
          st.fwdJumps.push_back(s);  // the label may come later
          return;
        }
        break;
      default:
        check_.errorf(syntax::nodePos(s), "branch statement: ", syntax::tokenText(s->Tok), " ", name);
        return;
    }
    auto* lbl = as<Label>(all_->lookup(name));
    if (lbl == nullptr) return;
    lbl->used = true;
    check_.recordUse(s->Label, lbl);
  }

  void stmtBranches(ListState& st, syntax::LabeledStmt* lstmt, syntax::Stmt* s) {
    if (s == nullptr) return;
    switch (s->kind) {
      case syntax::NodeKind::DeclStmt:
        if (auto* d = syntax::as<syntax::GenDecl>(syntax::cast<syntax::DeclStmt>(s)->D); d != nullptr && d->Tok == Token::VAR)
          recordVarDecl(st, syntax::nodePos(d));
        break;
      case syntax::NodeKind::LabeledStmt: {
        auto* ls = syntax::cast<syntax::LabeledStmt>(s);
        if (ls->Label != nullptr && ls->Label->Name() != "_") {
          declareLabel(st, ls);
          lstmt = ls;
        }
        stmtBranches(st, lstmt, ls->S);
        break;
      }
      case syntax::NodeKind::BranchStmt: branch(st, syntax::cast<syntax::BranchStmt>(s)); break;
      case syntax::NodeKind::AssignStmt:
        if (syntax::cast<syntax::AssignStmt>(s)->Tok == Token::DEFINE) recordVarDecl(st, syntax::nodePos(s));
        break;
      case syntax::NodeKind::BlockStmt: nested(st, lstmt, syntax::cast<syntax::BlockStmt>(s)->List); break;
      case syntax::NodeKind::IfStmt: {
        auto* is = syntax::cast<syntax::IfStmt>(s);
        stmtBranches(st, lstmt, is->Body);
        stmtBranches(st, lstmt, is->Else);
        break;
      }
      case syntax::NodeKind::CaseClause: nested(st, nullptr, syntax::cast<syntax::CaseClause>(s)->Body); break;
      case syntax::NodeKind::CommClause: nested(st, nullptr, syntax::cast<syntax::CommClause>(s)->Body); break;
      case syntax::NodeKind::SwitchStmt: stmtBranches(st, lstmt, syntax::cast<syntax::SwitchStmt>(s)->Body); break;
      case syntax::NodeKind::TypeSwitchStmt:
        stmtBranches(st, lstmt, syntax::cast<syntax::TypeSwitchStmt>(s)->Body);
        break;
      case syntax::NodeKind::SelectStmt: stmtBranches(st, lstmt, syntax::cast<syntax::SelectStmt>(s)->Body); break;
      case syntax::NodeKind::ForStmt: stmtBranches(st, lstmt, syntax::cast<syntax::ForStmt>(s)->Body); break;
      case syntax::NodeKind::RangeStmt: stmtBranches(st, lstmt, syntax::cast<syntax::RangeStmt>(s)->Body); break;
      default: break;
    }
  }

  Checker& check_;
  Scope* all_;  // every label of the body
};

}  // namespace

void Checker::labels(syntax::BlockStmt* body) {
  if (body == nullptr) return;
  LabelChecker(*this, body).run(body);
}

}  // namespace golang::types
