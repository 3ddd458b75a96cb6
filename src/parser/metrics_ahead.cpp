#include "parser/metrics_ahead.h"

#include "golang/source/job_threads.h"

#include "parser/metrics.h"

namespace parser {

BodiesMeasuredAhead::BodiesMeasuredAhead(const std::vector<Function*>& functions, std::size_t from)
    : from_(from < functions.size() ? from : functions.size()),
      functions_(functions.begin() + static_cast<std::ptrdiff_t>(from_), functions.end()) {
  if (functions_.empty()) return;
  if (golang::source::availableCores() > 1) {
    measures_.resize(functions_.size());
    helper_ = std::make_unique<golang::source::DeepStackThread>([this] { measureAll(); });
    if (helper_->started()) return;
    helper_.reset();
  }
}

BodiesMeasuredAhead::~BodiesMeasuredAhead() {
  // The helper writes into measures_, so it must end before the members are destroyed.
  if (helper_ != nullptr) helper_->join();
}

void BodiesMeasuredAhead::measureAll() {
  for (std::size_t i = 0; i < functions_.size(); ++i) measures_[i] = calculateBodyMetrics(*functions_[i]);
}

std::size_t BodiesMeasuredAhead::finish(golang::source::Arena& arena) {
  const bool measured = helper_ != nullptr;
  if (measured) {
    helper_->join();
    helper_.reset();
  }
  for (std::size_t i = 0; i < functions_.size(); ++i) {
    Function* fn = functions_[i];
    if (fn->Metrics == nullptr) fn->Metrics = arena.make<BodyMetrics>(measured ? measures_[i] : calculateBodyMetrics(*fn));
  }
  return from_ + functions_.size();
}

}  // namespace parser
