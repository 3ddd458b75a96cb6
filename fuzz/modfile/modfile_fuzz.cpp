// libFuzzer target for the go.mod reader: any bytes must give either a file
// or errors, never a crash, hang or out-of-bounds read.
//
// Build (clang only) and run for N minutes, e.g. N=10:
//   CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DGOMODEL_FUZZ=ON -DGOMODEL_TESTS=OFF
//   cmake --build build-fuzz -j2 --target modfile_fuzz
//   fuzz/modfile/make_seed_corpus.sh /tmp/modfile-seeds
//   mkdir -p /tmp/modfile-corpus
//   build-fuzz/fuzz/modfile/modfile_fuzz -max_total_time=$((10 * 60)) -max_len=65536 \
//       /tmp/modfile-corpus /tmp/modfile-seeds
// New inputs go to the first directory; a crash leaves a crash-* file to replay
// with build-fuzz/fuzz/modfile/modfile_fuzz crash-<hash>.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "golang/modfile/modfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const auto result = golang::modfile::parseStrict("go.mod", content);
  if (result.file.has_value() == !result.errors.empty()) std::abort();
  if (result.file) {
    for (const auto& require : result.file->requirements) {
      // Accepted versions are canonical, and lines lie inside the file.
      if (!require.version.starts_with('v') || require.line < 1) std::abort();
    }
  } else {
    for (const auto& message : result.errors) {
      if (!message.starts_with("go.mod:")) std::abort();
    }
  }
  return 0;
}
