// SpeculativeCheck: type-checks the module while `go list` still runs, on a
// graph guessed from the files parsed ahead (package_guess.h), and keeps the
// result only if the listing, once it has ended, says what the guess said.
//
// The check is the ordinary one (a Program and its checkAll) over the
// guessed graph; every lookup by import path comes here. A package the
// guess is unsure of waits for the listing, and from then on every lookup
// not answered yet is answered by a copy of the listing's record. A
// dependency with cgo files (net, with cgo on) is handed out from its other
// files, as a PartialPackage: the checker reports every lookup that cgo's
// output could answer differently, and a check that made one is not kept;
// a kept one gets cgo's files before the program is handed over. A listing
// made without compiled files does not name cgo's files: such a dependency
// stays partial, also when the listing hands it out, and after the hand-over
// too, until the analysis is done (missedGeneratedFiles). The check
// is a deterministic function of the answers it got, so when every guessed
// record it was given, and the roots in their order, equal the listing's in
// every field the checker reads (matches), its result is the one a check
// started after the listing would have made. Otherwise the caller drops it
// and checks again: a wrong guess costs time, never an answer.
//
// Threads: run and find belong to the parse-ahead worker (or, while roots
// are checked on several threads, to whichever collects, one at a time);
// listingRuns too; deliver to the
// thread that ran the listing; everything else to that thread after the
// worker's join. Only the hand-over of the listing is shared (a mutex and a
// condition variable). The roots the guess is unsure of are checked last
// while the listing runs, so that the others need not wait for it.
//
// Owns: the guessed graph, the Program made from it. Calls: package_guess.h,
// program.h, parse_ahead.h, golang_load (package_graph, import_cycles).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "golang/load/package_graph.h"
#include "golang/source/position_table.h"
#include "golang/types/package_guess.h"
#include "golang/types/parse_ahead.h"
#include "golang/types/program.h"

namespace golang::types {

class SpeculativeCheck final : public load::PackageSource {
 public:
  // listedGoos and listedGoarch are what the listing will record as its
  // platform; the guess goes by the ParseAhead's guide.
  SpeculativeCheck(std::string listedGoos, std::string listedGoarch);
  ~SpeculativeCheck() override;
  SpeculativeCheck(const SpeculativeCheck&) = delete;
  SpeculativeCheck& operator=(const SpeculativeCheck&) = delete;

  // setTypeErrorsRead is Program::setTypeErrorsRead for the check's program (before run).
  void setTypeErrorsRead(bool read) { typeErrorsRead_ = read; }

  // run guesses the roots from ahead's trees and, when sure of them, checks
  // them all; ahead's trees then belong to the check. On the worker.
  void run(ParseAhead& ahead, source::PositionTable& positions);

  // deliver hands over the listing (null when it failed, which abandons the
  // check at its next lookup). On the listing's thread, once.
  void deliver(const load::PackageGraph* listing);

  // finishedAhead tells, on the worker once run returned, whether the check
  // ran to its end while the listing was still awaited.
  bool finishedAhead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_ && !hasListing_;
  }

  // After the worker's join:
  // took tells whether run took ahead's trees (if not, they are still there).
  bool took() const { return took_; }
  // matches tells whether the check ran to its end on answers the listing confirms.
  bool matches(const load::PackageGraph& listing) const;
  // takeProgram hands over the check's Program once matches() said yes; the
  // listing then answers the Program's later lookups (through find). The
  // dependencies handed out from part of their files get the rest first.
  // Null when releaseProgram ran.
  std::unique_ptr<Program> takeProgram();
  // releaseProgram frees the check's Program (trees, objects, checker) once
  // nothing will read it again: an analysis that ran ahead is done with it,
  // and a listing that contradicts the guess drops it anyway. Its stats are
  // kept (releasedStats). On the worker, once run returned.
  void releaseProgram();
  const std::optional<ProgramStats>& releasedStats() const { return releasedStats_; }
  // missedGeneratedFiles tells, once the program handed over is done with
  // (its analysis included), whether a lookup into a dependency whose
  // generated files the listing left out could have had another answer
  // from them: the load must then be made again on a listing that has them.
  bool missedGeneratedFiles() const;
  std::unique_ptr<load::PackageGraph> takeGraph() { return std::move(graph_); }
  const std::vector<CheckedPackage*>& checked() const { return checked_; }

  // find answers the check's lookups by import path. On the worker.
  const load::ListedPackage* find(std::string_view importPath) override;
  // settle completes a root the guess was unsure of from the listing,
  // waiting for it. On the worker.
  void settle(const load::ListedPackage& root) override;
  // deepen completes a dependency find only named, by the whole guess or
  // else the listing. On the worker, as find.
  void deepen(const load::ListedPackage& dependency) override;
  // mustWait tells whether root is one the guess is unsure of while the
  // listing has not come yet. On the worker.
  bool mustWait(const load::ListedPackage& root) override;
  // listingRuns tells whether the listing has not come yet. On the worker.
  bool listingRuns() override;

 private:
  // confirmed tells whether every guessed record handed out so far, and the
  // roots, say what the listing says.
  bool confirmed(const load::PackageGraph& listing) const;
  const load::PackageGraph* awaitListing();
  // seeListing waits for the listing when wait (else only looks) and
  // abandons the check when the guess so far contradicts it; true once seen.
  bool seeListing(bool wait);
  // completeFromListing makes a record say what the listing's does, in place.
  static void completeFromListing(load::ListedPackage& record, const load::ListedPackage& listed);
  // completeContentsFromListing does so for all but what names the package
  // (name, directory, whether a dependency, whether standard).
  static void completeContentsFromListing(load::ListedPackage& record, const load::ListedPackage& listed);

  std::unique_ptr<PackageGuess> guess_;
  std::unique_ptr<load::PackageGraph> graph_;
  std::unique_ptr<Program> program_;
  std::optional<ProgramStats> releasedStats_;
  std::vector<CheckedPackage*> checked_;
  std::unordered_set<const load::ListedPackage*> guessedAnswers_;  // guessed records handed out
  // Dependencies handed out named only (PackageGuess::namedDependency),
  // nothing looked into yet: most that packages import are never.
  std::unordered_set<const load::ListedPackage*> namedOnly_;
  std::unordered_set<const load::ListedPackage*> copies_;          // the listing's records, copied
  std::unordered_map<const load::ListedPackage*, load::ListedPackage*> unsureRoots_;  // not settled yet
  // Dependencies with cgo files, handed out from their other files; the
  // listing must name those first, then only files cgo generated.
  struct PartialRecord {
    load::ListedPackage* record;
    std::unique_ptr<PartialPackage> partial;
  };
  std::vector<PartialRecord> partials_;
  bool isPartial(const load::ListedPackage* record) const;
  // watchUnknownGenerated hands out a record whose generated files the
  // listing left out as a partial package (its lookups noted).
  void watchUnknownGenerated(load::ListedPackage& record);
  // notePartial records a dependency handed out from part of its files,
  // partial noting the lookups the rest could answer.
  void notePartial(load::ListedPackage& record, std::unique_ptr<PartialPackage> partial);
  // noteGuessed records a whole guess handed out: among the partial ones
  // when partial is set (its cgo files' names), else among the guessed answers.
  void noteGuessed(load::ListedPackage& record, std::unique_ptr<PartialPackage> partial);
  bool typeErrorsRead_ = true;
  bool took_ = false;
  bool finished_ = false;  // checkAll returned
  bool listingSeen_ = false;
  mutable std::optional<bool> listingAcyclic_;  // the listing has no import cycle (worked out once)

  std::mutex mutex_;
  std::condition_variable delivered_;
  bool hasListing_ = false;
  const load::PackageGraph* listing_ = nullptr;
};

}  // namespace golang::types
