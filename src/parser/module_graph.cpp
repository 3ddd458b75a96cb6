#include "parser/module_graph.h"

#include <deque>
#include <set>
#include <unordered_map>
#include <utility>

#include "golang/load/read_file.h"
#include "golang/modfile/modfile.h"
#include "golang/modfile/module_version.h"

namespace parser {

using Requirement = golang::types::ParseAhead::Requirement;

bool unprunedGraph(const std::string& goVersion) {
  // "1.N" or "1.N.M"; a main module without a go line counts as go 1.16.
  if (goVersion.empty()) return true;
  if (goVersion.rfind("1.", 0) != 0) return false;
  std::size_t at = 2, minor = 0, digits = 0;
  for (; at < goVersion.size() && goVersion[at] >= '0' && goVersion[at] <= '9' && digits < 6; ++at, ++digits)
    minor = minor * 10 + static_cast<std::size_t>(goVersion[at] - '0');
  return digits > 0 && minor < 17;
}

std::vector<Requirement> selectedModules(const std::vector<Requirement>& requirements,
                                         const golang::types::ParseAhead::Guide& guide) {
  // Breadth first over (module, version) nodes: each reached version's own
  // requirements count, whichever version is selected in the end.
  constexpr std::size_t kMostNodes = 10000;  // a bound on odd caches
  std::vector<Requirement> order;  // modules in order of first sight
  std::unordered_map<std::string, std::string> highest;
  std::set<Requirement> reached;
  std::deque<Requirement> pending;
  auto reach = [&](const std::string& path, const std::string& version) {
    if (!reached.insert({path, version}).second) return;
    pending.emplace_back(path, version);
    auto [it, first] = highest.emplace(path, version);
    if (first) {
      order.emplace_back(path, version);
    } else if (golang::modfile::version::compare(version, it->second) > 0) {
      it->second = version;
    }
  };
  for (const Requirement& r : requirements) reach(r.first, r.second);
  while (!pending.empty()) {
    if (reached.size() > kMostNodes) return {};
    Requirement node = std::move(pending.front());
    pending.pop_front();
    std::string file = golang::types::ParseAhead::moduleCacheModFile(node, guide);
    if (file.empty()) return {};
    golang::load::FileContent content = golang::load::readFile(file);
    if (!content.ok()) return {};
    golang::modfile::ParseResult parsed = golang::modfile::parseStrict(file, content.content);
    if (!parsed.file) return {};
    for (const golang::modfile::Require& r : parsed.file->requirements) reach(r.path, r.version);
  }
  for (Requirement& r : order) r.second = highest[r.first];
  return order;
}

}  // namespace parser
