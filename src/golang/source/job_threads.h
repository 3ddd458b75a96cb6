// How many threads to run: the cores this process may use, and forEachJob,
// which runs numbered jobs on a few threads with deep stacks.
//
// Owns: the helper threads of one call, joined before it returns.
// Calls: DeepStackThread, sched_getaffinity.
//
// Threads: the calling thread is worker 0 and works too; worker w calls
// work(i, w) for the indices it takes, one at a time, so whatever work
// keeps per worker (an arena, say) is used by one thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "golang/source/deep_stack.h"

namespace golang::source {

// availableCores is the number of cores this process may run on (its CPU
// affinity, as taskset or a container's cpuset limit it), at least 1; the
// machine's count where the affinity is not to be had.
unsigned availableCores();

// forEachJob runs work(i, worker) for every i < count on up to threads
// workers. The helpers get deep stacks: a file may nest as deep as
// go/parser allows. When no more threads are to be had, those started take
// over the work.
template <class Work>
void forEachJob(std::size_t count, unsigned threads, Work work) {
  std::atomic<std::size_t> next{0};
  auto run = [&](unsigned worker) {
    for (std::size_t i = next++; i < count; i = next++) work(i, worker);
  };
  std::vector<std::unique_ptr<DeepStackThread>> helpers;
  for (unsigned w = 1; w < threads; ++w) {
    auto helper = std::make_unique<DeepStackThread>([&run, w] { run(w); });
    if (!helper->started()) break;
    helpers.push_back(std::move(helper));
  }
  run(0);
  for (auto& helper : helpers) helper->join();
}

}  // namespace golang::source
