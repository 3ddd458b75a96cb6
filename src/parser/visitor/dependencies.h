// The dependency pass: walks each file and records, on the element of the
// declaration that holds each reference, the types and functions it uses
// (USES), the constants and variables it reads (READ), the variables and
// fields it assigns (WRITE) and the functions it calls (CALL), creating
// elements on demand for referenced objects that have none.
//
// Owns: the visitors of one file walk. Calls: the global analysis state,
// on-demand creation, body metrics, the uses and definitions maps.
#pragma once

#include <deque>

#include "golang/syntax/walk.h"
#include "parser/metrics.h"
#include "parser/model/model.h"
#include "parser/visitor/on_demand.h"

namespace parser {

class dependencyVisitor final : public golang::syntax::Visitor {
 public:
  golang::syntax::Visitor* Visit(golang::syntax::Node* node) override;

  Module* module = nullptr;
  SourceFile* source = nullptr;
  ProgrammingElement* from = nullptr;
  golang::source::PositionTable* fileSet = nullptr;
  // The visitors made during one file's walk; they live until it ends.
  std::deque<dependencyVisitor>* made = nullptr;
  // measureBodies: the walk also measures the bodies of the functions it
  // meets that have no metrics yet (none were measured ahead), so that the
  // trees are walked once; counting holds the counts of the body walked.
  bool measureBodies = false;
  BodyCount* counting = nullptr;

  dependencyVisitor* withFrom(ProgrammingElement* element);
  OnDemand creators() const { return OnDemand{module, fileSet}; }
};

// handleLhs records at most one WRITE for an expression in target position.
void handleLhs(dependencyVisitor* v, golang::syntax::Expr* expr);

// addFileDependencies runs the dependency pass over one file, measuring the
// bodies it meets that have no metrics yet when measureBodies.
void addFileDependencies(SourceFile* file, Module* module, bool measureBodies);
// measureNewBodies computes the metrics of every function in
// functionsWithBody from functionsMeasured on.
void measureNewBodies();

}  // namespace parser
