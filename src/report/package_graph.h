// Dependencies between packages, and the graph of them that the report draws.
//
// Owns: the lifting of element dependencies to package pairs (with their
// weights) and the drawn graph, whose nodes are the analysed module's packages
// and one node per imported module, with its cycles marked.
// May use: model.h, cycles.h. Pure functions of the model.
#pragma once

#include <cstdint>
#include <vector>

#include "report/model.h"

namespace report {

// One ordered pair of packages: `weight` element dependencies lead from
// elements of `from` to elements of `to`.
struct PackageEdge {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::uint64_t weight = 0;
};

// PackageEdges lists every pair of distinct packages (of any module) linked
// by at least one element dependency, sorted by (from, to). Dependencies
// inside one package are left out.
std::vector<PackageEdge> PackageEdges(const Model& model);

struct GraphNode {
  enum class Kind : std::uint8_t { Package, Module };
  Kind kind = Kind::Package;
  std::uint32_t index = 0;  // into Model::packages or Model::modules
  int cycle = -1;           // the cycle it lies on, or -1
};

struct GraphEdge {
  std::uint32_t from = 0;  // node indices
  std::uint32_t to = 0;
  std::uint64_t weight = 0;
  bool inCycle = false;
};

// The drawn graph: first the analysed module's packages in model order, then
// each imported module that an edge reaches, in model order. Edges between
// packages of one imported module fall inside its node and are left out.
struct PackageGraph {
  std::vector<GraphNode> nodes;
  std::vector<GraphEdge> edges;  // sorted by (from, to)
  int cycles = 0;
};

PackageGraph BuildPackageGraph(const Model& model, const std::vector<PackageEdge>& packageEdges);

}  // namespace report
