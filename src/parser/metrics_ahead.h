// BodiesMeasuredAhead: measures function bodies on a helper thread while the
// dependency pass runs on the calling one. Metrics depend on a body's syntax
// alone and the pass only reads the trees (it marks identifiers, which
// measuring never reads), so the two share the trees safely, and the
// metrics leave the pass's critical path on a machine with a second core.
//
// Owns: the helper thread and the measures until finish hands them out.
// Threads: the helper only reads the bodies it was given and writes its own
// slots of the measures; everything else, the model included, stays on the
// thread that made the object. Calls: metrics.h, golang_source (threads).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/deep_stack.h"
#include "parser/model/elements.h"

namespace parser {

class BodiesMeasuredAhead {
 public:
  // Starts measuring the bodies of functions[from..] on a helper thread
  // when the machine has more than one core. Else nothing is measured
  // ahead: the dependency pass measures the bodies it walks (inPass), and
  // finish those it did not.
  BodiesMeasuredAhead(const std::vector<Function*>& functions, std::size_t from);
  ~BodiesMeasuredAhead();
  BodiesMeasuredAhead(const BodiesMeasuredAhead&) = delete;
  BodiesMeasuredAhead& operator=(const BodiesMeasuredAhead&) = delete;

  // finish waits for the measures and gives each function measured that has
  // none yet its record, made in arena. It returns the index in functions
  // after the last function measured.
  std::size_t finish(golang::source::Arena& arena);

  // inPass: no helper measures, so the dependency pass is to.
  bool inPass() const { return helper_ == nullptr; }

 private:
  void measureAll();

  std::size_t from_;
  std::vector<Function*> functions_;  // a copy: the caller's list may grow meanwhile
  std::vector<BodyMetrics> measures_;  // parallel to functions_, when a helper measures
  std::unique_ptr<golang::source::DeepStackThread> helper_;
};

}  // namespace parser
