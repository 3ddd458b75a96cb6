// Checking the roots on several threads. The roots are loaded and collected
// one at a time in listing order, as checkAll would, by whichever thread is
// free; each has its package-level declarations checked on whichever thread
// is free once those of every root it imports are, those with the longest
// chain of importers first, and its bodies after, on any thread.
// While the listing still runs the calling thread works alone: on a machine
// with few cores another thread would slow the listing down more than it
// speeds the check up; the helpers join once the listing is over.
//
// Only roots that import nothing but roots (checked already, or checked
// here) and packages of the standard library are checked this way. A
// standard package is loaded, parsed and completed on demand by whichever
// thread asks first, under the shared-types lock; other dependencies are
// not (they are fewer, and the module's own guess of them is less sure),
// and the standard library itself, whose vendored packages import it
// back, takes no dependency. The listing's imports pick the candidates;
// the imports a root's collection actually resolved decide, and a root
// that turns out to import anything else is left, with its importers, to
// checkAll. A checked package's types are read by every thread; what is
// computed from them on first request is computed under the shared-types
// lock (shared_types.h). Objects made while the threads run go
// to an arena per thread (the calling thread's too), kept with the
// program's parse arenas.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "golang/load/package_graph.h"
#include "golang/source/deep_stack.h"
#include "golang/types/checker.h"
#include "golang/types/program_state.h"
#include "golang/types/shared_types.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// A thread's arena expected to hold more than this takes huge pages from the start.
constexpr std::size_t kLargeThreadArena = std::size_t{8} << 20;

// Candidates are the roots that may be checked in parallel, listing order.
struct Candidates {
  // Whether roots may import the standard library's packages: they never
  // import the module's, unless the module is the standard library itself
  // (whose vendored packages import it back).
  bool standardImports = false;
  std::vector<const load::ListedPackage*> roots;
  std::unordered_map<std::string_view, std::size_t> indexOf;  // by import path
  std::vector<std::size_t> height;  // files on the longest chain from root i through its importers
};

// standardPath: an import path the standard library may have (no dot in
// its first element); the package's record, once loaded, says for sure.
bool standardPath(std::string_view path) {
  return path.substr(0, path.find('/')).find('.') == std::string_view::npos;
}

// importsStandard tells whether pkg, which the module imports, is a package
// of the standard library (not the module's own).
bool importsStandard(const Package& pkg) {
  return pkg.listed != nullptr && pkg.listed->standard && pkg.listed->depOnly;
}

// candidatesOf keeps the roots whose every listed import (but unsafe and C)
// is a root checked already, a root kept before them or, unless the module
// is the standard library, a package of the standard library: imports come
// first in the listing, so a root importing anything else, or anything
// that does, is left out.
Candidates candidatesOf(const Program::State& st, const std::vector<const load::ListedPackage*>& roots,
                        const std::unordered_set<std::string_view>& checked) {
  Candidates c;
  c.standardImports = std::none_of(roots.begin(), roots.end(), [](const load::ListedPackage* r) { return r->standard; });
  std::vector<std::vector<std::size_t>> importers;
  for (const load::ListedPackage* root : roots) {
    if (root->importPath == "unsafe" || c.indexOf.count(root->importPath) != 0) continue;
    std::vector<std::size_t> imported;
    bool kept = true;
    for (const std::string& path : root->imports) {
      if (path == "unsafe" || path == "C") continue;
      std::string_view resolved = root->resolveImport(path);
      if (load::closesCycle(st.cycleImports, root, resolved)) {
        kept = false;
      } else if (auto it = c.indexOf.find(resolved); it != c.indexOf.end()) {
        imported.push_back(it->second);
      } else if (checked.count(resolved) == 0 && !(c.standardImports && standardPath(resolved))) {
        kept = false;
      }
      if (!kept) break;
    }
    if (!kept) continue;
    const std::size_t i = c.roots.size();
    c.indexOf.emplace(root->importPath, i);
    c.roots.push_back(root);
    importers.emplace_back();
    for (std::size_t j : imported) importers[j].push_back(i);
  }
  // Importers come later in the listing: heights from the last root back.
  c.height.assign(c.roots.size(), 0);
  for (std::size_t i = c.roots.size(); i-- > 0;) {
    std::size_t tallest = 0;
    for (std::size_t importer : importers[i]) tallest = std::max(tallest, c.height[importer]);
    c.height[i] = tallest + 1 + c.roots[i]->compiledGoFiles.size();
  }
  return c;
}

// Scheduler collects the candidates one at a time, in listing order, on
// whichever thread has nothing to check, and hands out those collected
// whose imports' declarations are all checked, tallest first, to have
// their own declarations checked; their bodies are checked after, by
// whichever thread has nothing else to do: importers need only the
// package-level objects, so the chain of imports waits for no body. At
// most a window of roots is collected and not checked yet: their
// declaration infos wait in memory.
class Scheduler {
 public:
  // collect loads and collects candidate i and returns its checker, or null
  // when it is not a module package checked here.
  using Collect = std::function<Checker*(std::size_t)>;

  Scheduler(const Candidates& candidates, const std::unordered_set<std::string_view>& checked, Collect collect,
            SharedTypes& sharing, std::size_t window)
      : c_(candidates),
        checked_(checked),
        collect_(std::move(collect)),
        sharing_(sharing),
        window_(window),
        state_(candidates.roots.size(), Stage::Waiting),
        checkers_(candidates.roots.size(), nullptr),
        importers_(candidates.roots.size()),
        importsLeft_(candidates.roots.size(), 0) {}

  // run collects and checks roots until every one is checked or left out,
  // or something failed. between, when set, is called before each step,
  // without the lock.
  void run(const std::function<void()>& between = {}) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++workers_;
    const std::size_t n = c_.roots.size();
    while (settled_ < n && failure_ == nullptr) {
      if (between) {
        lock.unlock();
        between();
        lock.lock();
        if (settled_ == n || failure_ != nullptr) break;
      }
      // Bodies waiting are checked first once there are as many as threads:
      // each keeps its package's scratch, so running ahead on declarations
      // alone would hold many at once for little gain.
      if (!bodies_.empty() && bodies_.size() >= workers_) {
        checkBodies(lock);
      } else if (!ready_.empty()) {
        checkDeclarations(lock);
      } else if (collectable(n)) {
        const std::size_t i = next_++;
        collecting_ = true;
        lock.unlock();
        Checker* check = nullptr;
        std::exception_ptr failure = attempt([&] { check = collect_(i); });
        lock.lock();
        collecting_ = false;
        if (failure == nullptr) place(i, check);
        finish(failure);
      } else if (!bodies_.empty()) {
        checkBodies(lock);
      } else {
        wake_.wait(lock);
      }
    }
  }

  std::exception_ptr failure() const { return failure_; }

 private:
  // Declared: every package-level object is checked, so importers may be;
  // the bodies are not yet.
  enum class Stage : std::uint8_t { Waiting, Collected, Declared, Checked, LeftOut };

  template <class Work>
  static std::exception_ptr attempt(Work work) {
    try {
      work();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

  // collectable tells whether the next root may be collected now; with the lock.
  bool collectable(std::size_t n) const { return next_ < n && !collecting_ && next_ - settled_ < window_; }

  using Queue = std::priority_queue<std::pair<std::size_t, std::size_t>>;  // (height, root)

  // checkTallest takes the tallest root of queue and has work check it, as
  // the thread's own package, without the lock; it returns the root and
  // what failed (with the lock again).
  template <class Work>
  std::pair<std::size_t, std::exception_ptr> checkTallest(Queue& queue, std::unique_lock<std::mutex>& lock,
                                                          Work work) {
    const std::size_t i = queue.top().second;
    queue.pop();
    lock.unlock();
    std::exception_ptr failure = attempt([&] {
      OwnPackage own(checkers_[i]->pkg);
      work(*checkers_[i]);
    });
    lock.lock();
    return {i, failure};
  }

  // checkDeclarations checks the package-level declarations of the tallest
  // root ready, and readies its importers that wait for nothing else.
  void checkDeclarations(std::unique_lock<std::mutex>& lock) {
    auto [i, failure] = checkTallest(ready_, lock, [this](Checker& check) {
      check.checkDeclarations();
      sharing_.completeIndexes(*check.pkg->scope);  // before any importer reads it
    });
    state_[i] = Stage::Declared;
    bodies_.push({c_.height[i], i});
    for (std::size_t importer : importers_[i]) {
      if (--importsLeft_[importer] == 0) ready_.push({c_.height[importer], importer});
    }
    finish(failure);
  }

  // checkBodies checks the rest of the tallest root declared.
  void checkBodies(std::unique_lock<std::mutex>& lock) {
    auto [i, failure] = checkTallest(bodies_, lock, [](Checker& check) { check.checkFiles(); });
    state_[i] = Stage::Checked;
    ++settled_;
    finish(failure);
  }

  // place links collected root i to the roots it imports, or leaves it out
  // when it imports a package neither checked nor to be checked here (or
  // one left out); with the lock.
  void place(std::size_t i, Checker* check) {
    std::vector<std::size_t> waitsFor;
    if (check == nullptr || !importsAllowed(i, *check->pkg, waitsFor)) {
      state_[i] = Stage::LeftOut;
      ++settled_;
      return;
    }
    state_[i] = Stage::Collected;
    checkers_[i] = check;
    for (std::size_t j : waitsFor) importers_[j].push_back(i);
    importsLeft_[i] = waitsFor.size();
    if (waitsFor.empty()) ready_.push({c_.height[i], i});
  }

  // importsAllowed tells whether every package pkg (root i) imported is
  // checked already or collected here before it, and lists in waitsFor
  // those whose declarations are not checked yet; with the lock.
  bool importsAllowed(std::size_t i, const Package& pkg, std::vector<std::size_t>& waitsFor) const {
    for (const Package* imported : pkg.imports) {
      if (imported == unsafePackage() || imported->fake) continue;  // nothing to check
      auto it = c_.indexOf.find(imported->path);
      if (it == c_.indexOf.end()) {
        if (checked_.count(imported->path) == 0 && !(c_.standardImports && importsStandard(*imported))) return false;
      } else if (it->second >= i || state_[it->second] == Stage::LeftOut) {
        return false;  // loaded out of the listing's order, or left out itself
      } else if (state_[it->second] == Stage::Collected) {
        waitsFor.push_back(it->second);
      }
    }
    return true;
  }

  // finish records a step's failure and wakes the waiting threads; with the lock.
  void finish(std::exception_ptr failure) {
    if (failure != nullptr && failure_ == nullptr) failure_ = failure;
    wake_.notify_all();
  }

  const Candidates& c_;
  const std::unordered_set<std::string_view>& checked_;
  Collect collect_;
  SharedTypes& sharing_;
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // With the lock:
  std::vector<Stage> state_;
  std::vector<Checker*> checkers_;
  std::vector<std::vector<std::size_t>> importers_;  // collected roots waiting for root i
  std::vector<std::size_t> importsLeft_;             // roots root i waits for
  Queue ready_;   // declarations to check
  Queue bodies_;  // declared, bodies to check
  std::size_t next_ = 0;  // the next root to collect
  std::size_t workers_ = 0;  // threads that have joined
  bool collecting_ = false;
  std::size_t settled_ = 0;  // checked or left out
  std::exception_ptr failure_;
};

}  // namespace

std::unordered_set<const load::ListedPackage*> checkRootsInParallel(
    Program::State& st, const std::vector<const load::ListedPackage*>& roots,
    const std::unordered_set<std::string_view>& checked, load::PackageSource* source, unsigned threads) {
  std::unordered_set<const load::ListedPackage*> settled;
  if (threads < 2) return settled;
  Candidates candidates = candidatesOf(st, roots, checked);
  if (candidates.roots.size() < 2) return settled;

  // One thread collects at a time (the scheduler's turn), so the program's
  // tables and the package source are never used by two at once.
  auto collect = [&st, &candidates, &settled, source](std::size_t i) -> Checker* {
    // Collecting loads the dependencies the root imports, which the threads checking share.
    SharedTypesLock hold;
    const load::ListedPackage& root = *candidates.roots[i];
    if (source != nullptr) source->settle(root);
    settled.insert(&root);
    const bool loadedBefore = st.packages.count(root.importPath) != 0;
    Package* pkg = loadPackage(st, root, true);
    auto it = st.checkerOf.find(pkg);
    if (loadedBefore || it == st.checkerOf.end() || !it->second->reportsErrors()) return nullptr;
    return it->second;
  };
  SharedTypes sharing(st.arena);
  // Every thread, this one too, makes its objects in an arena of its own,
  // in huge pages from the start when each thread's share of the objects
  // (about one and a half times the sources parsed) will be big.
  const bool large = 3 * st.preparsedBytes / 2 / threads >= kLargeThreadArena;
  std::vector<std::unique_ptr<source::Arena>> arenas;
  arenas.push_back(std::make_unique<source::Arena>(1 << 20));
  if (large) arenas.back()->growsLarge();
  source::ThreadArena mine(*arenas.back());
  Scheduler scheduler(candidates, checked, collect, sharing, 16 * static_cast<std::size_t>(threads));
  std::vector<std::unique_ptr<source::DeepStackThread>> helpers;
  bool helpersStarted = false;
  auto startHelpers = [&] {
    if (helpersStarted || (source != nullptr && source->listingRuns())) return;
    helpersStarted = true;
    // No more helpers than roots to share the work with.
    const std::size_t helperCount = std::min<std::size_t>(threads, candidates.roots.size()) - 1;
    for (std::size_t w = 0; w < helperCount; ++w) {
      arenas.push_back(std::make_unique<source::Arena>(1 << 20));
      if (large) arenas.back()->growsLarge();
      source::Arena* own = arenas.back().get();
      auto helper = std::make_unique<source::DeepStackThread>([&scheduler, own] {
        source::ThreadArena helperArena(*own);
        scheduler.run();
      });
      if (!helper->started()) break;  // the threads started take over the work
      helpers.push_back(std::move(helper));
    }
  };
  scheduler.run(startHelpers);
  for (auto& helper : helpers) helper->join();
  for (auto& arena : arenas) st.parseArenas.push_back(std::move(arena));
  if (scheduler.failure() != nullptr) std::rethrow_exception(scheduler.failure());
  return settled;
}

}  // namespace golang::types
