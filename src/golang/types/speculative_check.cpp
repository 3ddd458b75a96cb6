#include "golang/types/speculative_check.h"

#include "golang/load/import_cycles.h"
#include "golang/types/program_state.h"

#include <algorithm>

namespace golang::types {

namespace {

// Abandoned unwinds a check whose answers the listing contradicts, or that
// has no listing to wait for: its result would be dropped anyway.
struct Abandoned {};

}  // namespace

SpeculativeCheck::SpeculativeCheck(std::string listedGoos, std::string listedGoarch)
    : graph_(std::make_unique<load::PackageGraph>()) {
  graph_->goos = std::move(listedGoos);
  graph_->goarch = std::move(listedGoarch);
}

// The Program refers into the graph: it goes first.
SpeculativeCheck::~SpeculativeCheck() { program_.reset(); }

void SpeculativeCheck::run(ParseAhead& ahead, source::PositionTable& positions) {
  try {
    guess_ = std::make_unique<PackageGuess>(ahead.guide());
    guess_->useDependencyFiles(&ahead.dependencyFiles());
    guess_->useExcludedFiles(std::move(ahead.excludedDependencyFiles()));
    guess_->useDirectoryFiles(std::move(ahead.dependencyDirectories()));
    std::vector<std::string> unsure;
    bool sure = guess_->guessRoots(ahead.moduleFiles(), ahead.moduleTestFiles(), ahead.files(), *graph_, unsure);
    for (load::ListedPackage* root : graph_->roots) {
      if (std::find(unsure.begin(), unsure.end(), root->importPath) != unsure.end()) unsureRoots_[root] = root;
    }
    if (!sure) return;
    // An import cycle among the module's packages is for the listing to judge.
    if (!load::importsClosingCycles(*graph_).empty()) return;
    program_ = std::make_unique<Program>(*graph_, positions);
    program_->setPackageSource(this);
    program_->setTypeErrorsRead(typeErrorsRead_);
    program_->takeParsedAhead(ahead);
    guess_->useDependencyFiles(&program_->state().dependenciesAhead);
    took_ = true;
    checked_ = program_->checkAll();
    finished_ = true;
  } catch (...) {
    // Abandoned, or out of memory: the caller checks again after the listing.
    checked_.clear();
    finished_ = false;
  }
}

void SpeculativeCheck::deliver(const load::PackageGraph* listing) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hasListing_ = true;
    listing_ = listing;
  }
  delivered_.notify_all();
}

const load::PackageGraph* SpeculativeCheck::awaitListing() {
  std::unique_lock<std::mutex> lock(mutex_);
  delivered_.wait(lock, [this] { return hasListing_; });
  return listing_;
}

bool SpeculativeCheck::seeListing(bool wait) {
  if (listingSeen_) return true;
  const load::PackageGraph* listing = nullptr;
  if (wait) {
    listing = awaitListing();
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasListing_) return false;
    listing = listing_;
  }
  // Stop early when the guess is already contradicted.
  if (listing == nullptr || !confirmed(*listing)) throw Abandoned{};
  listingSeen_ = true;
  return true;
}

void SpeculativeCheck::completeFromListing(load::ListedPackage& record, const load::ListedPackage& listed) {
  // In place, so that every pointer to the record stays good; the import
  // path, which the graph's index views, is the same.
  record.name = listed.name;
  record.dir = listed.dir;
  record.depOnly = listed.depOnly;
  record.standard = listed.standard;
  completeContentsFromListing(record, listed);
}

void SpeculativeCheck::completeContentsFromListing(load::ListedPackage& record, const load::ListedPackage& listed) {
  record.goFiles = listed.goFiles;
  record.cgoFiles = listed.cgoFiles;
  record.swigFiles = listed.swigFiles;
  record.generatedFilesUnknown = listed.generatedFilesUnknown;
  record.compiledGoFiles = listed.compiledGoFiles;
  record.compiledGoFileNames = listed.compiledGoFileNames;
  record.imports = listed.imports;
  record.importMap = listed.importMap;
  record.goroot = listed.goroot;
  record.incomplete = listed.incomplete;
  record.module = listed.module;
  record.errors = listed.errors;
}

void SpeculativeCheck::notePartial(load::ListedPackage& record, std::unique_ptr<PartialPackage> partial) {
  program_->notePartial(record, partial.get());
  partials_.push_back({&record, std::move(partial)});
}

void SpeculativeCheck::noteGuessed(load::ListedPackage& record, std::unique_ptr<PartialPackage> partial) {
  if (partial != nullptr) {
    notePartial(record, std::move(partial));
  } else {
    guessedAnswers_.insert(&record);
  }
}

void SpeculativeCheck::watchUnknownGenerated(load::ListedPackage& record) {
  if (!record.generatedFilesUnknown || program_ == nullptr || isPartial(&record)) return;
  // Handed out from its other files, as a guess of it would be: the names
  // of its cgo files are read; what SWIG generates is not known at all.
  auto partial = std::make_unique<PartialPackage>();
  if (record.swigFiles || guess_ == nullptr || !guess_->declaredNames(record.cgoFiles, partial->cgoNames))
    partial->observed = true;
  notePartial(record, std::move(partial));
}

bool SpeculativeCheck::missedGeneratedFiles() const {
  for (const PartialRecord& p : partials_)
    if (p.record->generatedFilesUnknown && p.partial->observed) return true;
  return false;
}

bool SpeculativeCheck::isPartial(const load::ListedPackage* record) const {
  for (const PartialRecord& p : partials_)
    if (p.record == record) return true;
  return false;
}

void SpeculativeCheck::releaseProgram() {
  if (program_ == nullptr) return;
  releasedStats_ = program_->stats();
  checked_.clear();  // they lived in the program
  program_.reset();
}

std::unique_ptr<Program> SpeculativeCheck::takeProgram() {
  if (program_ == nullptr) return nullptr;
  // The listing confirmed everything handed out (matches): from now on it
  // answers whatever the analysis still asks for. A partial package gets the
  // files the listing adds, as if it had had them from the start: no lookup
  // they could have answered was made (confirmed). Their imports are the
  // listing's to answer, so it counts as seen first.
  listingSeen_ = true;
  // One whose generated files the listing left out stays partial: its
  // lookups are still noted (missedGeneratedFiles).
  for (PartialRecord& p : partials_) {
    const std::size_t knownFiles = p.record->compiledGoFiles.size();
    completeFromListing(*p.record, *listing_->find(p.record->importPath));
    copies_.insert(p.record);
    if (!p.record->generatedFilesUnknown) program_->completePartial(*p.record, knownFiles);
  }
  // What was only named says what the listing does from now on, should
  // anything look into it after all.
  for (const load::ListedPackage* named : namedOnly_) {
    auto& record = const_cast<load::ListedPackage&>(*named);  // the graph owns it
    completeFromListing(record, *listing_->find(named->importPath));
    copies_.insert(named);
    watchUnknownGenerated(record);
  }
  namedOnly_.clear();
  return std::move(program_);
}

void SpeculativeCheck::settle(const load::ListedPackage& root) {
  auto it = unsureRoots_.find(&root);
  if (it == unsureRoots_.end()) return;
  seeListing(true);
  const load::ListedPackage* listed = listing_->find(root.importPath);
  if (listed == nullptr || listed->depOnly) throw Abandoned{};
  completeFromListing(*it->second, *listed);
  copies_.insert(it->second);
  unsureRoots_.erase(it);
}

void SpeculativeCheck::deepen(const load::ListedPackage& dependency) {
  if (namedOnly_.erase(&dependency) == 0) return;
  auto& record = const_cast<load::ListedPackage&>(dependency);  // the graph owns it
  if (!seeListing(false)) {
    // The check is about to index its files: the guess does as it reads
    // them, and the check takes the indexes over.
    Program::State& st = program_->state();
    PackageGuess::IndexInto into{st.positions, st.arena, st.dependenciesAhead};
    std::unique_ptr<PartialPackage> partial;
    std::unique_ptr<load::ListedPackage> guessed = guess_->dependency(record.importPath, &partial, &into);
    // The package is named already (its directory and go version are the
    // same guess's): a whole guess that names it otherwise is left to the
    // listing.
    if (guessed != nullptr && guessed->name == record.name) {
      record.compiledGoFiles = std::move(guessed->compiledGoFiles);
      record.imports = std::move(guessed->imports);
      record.importMap = std::move(guessed->importMap);
      noteGuessed(record, std::move(partial));
      return;
    }
    seeListing(true);
  }
  const load::ListedPackage* listed = listing_->find(record.importPath);
  if (listed == nullptr || !sameNamedListing(record, *listed)) throw Abandoned{};
  // What naming the package took is the listing's already, and other
  // threads may be reading it (whether it is a dependency, say): the rest
  // is filled in.
  completeContentsFromListing(record, *listed);
  copies_.insert(&record);
  watchUnknownGenerated(record);
}

bool SpeculativeCheck::mustWait(const load::ListedPackage& root) {
  if (unsureRoots_.count(&root) == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return !hasListing_;
}

bool SpeculativeCheck::listingRuns() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !hasListing_;
}

const load::ListedPackage* SpeculativeCheck::find(std::string_view importPath) {
  seeListing(false);
  if (const load::ListedPackage* known = graph_->find(importPath)) {
    // A root not settled yet, reached from a package checked before it
    // because it was put off: the check's order would differ from a check
    // on the listing's, so the check is given up.
    if (unsureRoots_.count(known) != 0) throw Abandoned{};
    if (copies_.count(known) != 0 || guessedAnswers_.count(known) != 0 || isPartial(known) ||
        namedOnly_.count(known) != 0)
      return known;
    if (!listingSeen_) {
      guessedAnswers_.insert(known);
      return known;
    }
    // A record guessed early (while ordering the roots) and first asked for
    // once the listing is known: the listing settles it now.
    const load::ListedPackage* listed = listing_->find(importPath);
    if (listed != nullptr && sameListing(*known, *listed)) {
      guessedAnswers_.insert(known);
      return known;
    }
    if (listed == nullptr) return nullptr;
    auto& record = const_cast<load::ListedPackage&>(*known);  // the graph owns it
    completeFromListing(record, *listed);
    copies_.insert(known);
    watchUnknownGenerated(record);
    return known;
  }
  if (!listingSeen_) {
    // Named first; the rest is guessed if something looks into it (deepen).
    if (std::unique_ptr<load::ListedPackage> named = guess_->namedDependency(importPath)) {
      load::ListedPackage* record = named.get();
      graph_->add(std::move(named));
      namedOnly_.insert(record);
      return record;
    }
    std::unique_ptr<PartialPackage> partial;
    if (std::unique_ptr<load::ListedPackage> guessed = guess_->dependency(importPath, &partial)) {
      load::ListedPackage* record = guessed.get();
      graph_->add(std::move(guessed));
      noteGuessed(*record, std::move(partial));
      return record;
    }
    seeListing(true);
  }
  // From now on the listing answers, through copies kept in the guessed
  // graph so that every record the check holds lives as long as it does.
  const load::ListedPackage* listed = listing_->find(importPath);
  if (listed == nullptr) return nullptr;
  if (!listed->depOnly && program_ != nullptr) throw Abandoned{};  // a module package the guess missed
  auto copy = std::make_unique<load::ListedPackage>(*listed);
  load::ListedPackage* record = copy.get();
  graph_->add(std::move(copy));
  copies_.insert(record);
  watchUnknownGenerated(*record);
  return record;
}

bool SpeculativeCheck::confirmed(const load::PackageGraph& listing) const {
  if (listing.goos != graph_->goos || listing.goarch != graph_->goarch) return false;
  if (listing.roots.size() != graph_->roots.size()) return false;
  for (std::size_t i = 0; i < listing.roots.size(); ++i) {
    if (unsureRoots_.count(graph_->roots[i]) != 0) {
      // Not settled yet: only its place in the order is known.
      if (graph_->roots[i]->importPath != listing.roots[i]->importPath) return false;
      continue;
    }
    if (!sameListing(*graph_->roots[i], *listing.roots[i])) return false;
  }
  for (const load::ListedPackage* guessed : guessedAnswers_) {
    const load::ListedPackage* listed = listing.find(guessed->importPath);
    if (listed == nullptr || !sameListing(*guessed, *listed)) return false;
  }
  for (const PartialRecord& p : partials_) {
    const load::ListedPackage* listed = listing.find(p.record->importPath);
    if (p.partial->observed || listed == nullptr || !samePartialListing(*p.record, *listed)) return false;
  }
  for (const load::ListedPackage* named : namedOnly_) {
    const load::ListedPackage* listed = listing.find(named->importPath);
    if (listed == nullptr || !sameNamedListing(*named, *listed)) return false;
  }
  // Import cycles make the check leave imports unresolved: only the listing
  // knows them all. One listing is ever confirmed, so its verdict is kept.
  if (!listingAcyclic_) listingAcyclic_ = load::importsClosingCycles(listing).empty();
  return *listingAcyclic_;
}

bool SpeculativeCheck::matches(const load::PackageGraph& listing) const {
  return finished_ && unsureRoots_.empty() && confirmed(listing);
}

}  // namespace golang::types
