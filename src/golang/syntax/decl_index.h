// DeclIndex: what one file declares at package level, found from its tokens
// without building a tree. A dependency's files are indexed first and parsed
// only when something needs a name they declare, or a method of a type.
//
// The index is exact or it says so: on anything it does not fully understand
// (a syntax error, a receiver of an unusual shape, an import after other
// declarations) it marks itself incomplete, and the file is then parsed
// like any other.
//
// Owns: nothing; the names are copied into the caller's arena, so they
// outlive the file's bytes. Calls: the scanner, golang_source.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"

namespace golang::syntax {

struct DeclIndex {
  // complete: the lists below are exactly what a parse would declare.
  bool complete = false;
  // The package clause's name and the import paths as spelled (quotes
  // included), in order.
  std::string_view packageName;
  std::vector<std::string_view> imports;
  // The declarations that a parse gives an entry of their own, in source
  // order: every function and method, every constant, variable and type
  // name (except the names the package scope refuses: init, and main in
  // package main).
  std::uint32_t declarations = 0;
  // Names the file declares in the package scope (blank names, init and
  // methods left out).
  std::vector<std::string_view> names;
  // For each method with a plain named receiver base type (T, *T, T[P],
  // in parentheses or not), that name; blank methods left out.
  std::vector<std::string_view> receivers;
  // The type names the file declares as aliases (type A = B), generic ones included.
  std::vector<std::string_view> aliases;

  // Each declaration (a func, or a const, var or type keyword with its spec
  // or group), in source order, so that one can be parsed alone
  // (parseDeclarationAt): the offset of its keyword, how many of the
  // declaration entries counted above come before it, and for a method
  // listed in receivers, its receiver's base type name.
  struct Declaration {
    std::uint32_t offset = 0;
    std::uint32_t before = 0;
    std::string_view receiver;
  };
  std::vector<Declaration> decls;
  // For each of names, the declaration declaring it (an index into decls).
  std::vector<std::uint32_t> declOf;
};

// indexDeclarations scans buffer's content (which must be present).
DeclIndex indexDeclarations(const source::FileBuffer& buffer, source::Arena& arena);

}  // namespace golang::syntax
