// Exact values of Go constants: booleans, strings, and untyped-exact
// integers, rationals/floats and complex numbers (arbitrary precision, GMP).
//
// Owns: its value representations (shared, immutable). Calls: GMP.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace golang::types::constant {

enum class Kind : std::uint8_t { Unknown, Bool, String, Int, Float, Complex };

// Value is an immutable constant value with value semantics; copying is cheap.
// The representation (small integers inline, big numbers in GMP) belongs to
// constant.cpp.
class Value {
 public:
  struct Rep;  // defined in constant.cpp
  Value() = default;
  Kind kind() const { return kind_; }
  bool known() const { return kind_ != Kind::Unknown; }

  Value(Kind k, std::shared_ptr<const Rep> rep) : kind_(k), rep_(std::move(rep)) {}
  const Rep* rep() const { return rep_.get(); }

 private:
  Kind kind_ = Kind::Unknown;
  std::shared_ptr<const Rep> rep_;
};

}  // namespace golang::types::constant
