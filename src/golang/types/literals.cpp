// Literals: basic literals, function literals (bodies checked later) and
// composite literals (structs with field keys recorded as uses, arrays,
// slices and maps, with element types elided in nested literals).
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "golang/types/expr_internal.h"

namespace golang::types {

using syntax::Token;

void Checker::basicLit(Operand& x, syntax::BasicLit* e) {
  BasicKind kind = BasicKind::Invalid;
  switch (e->LitKind) {
    case Token::INT: kind = BasicKind::UntypedInt; break;
    case Token::FLOAT: kind = BasicKind::UntypedFloat; break;
    case Token::IMAG: kind = BasicKind::UntypedComplex; break;
    case Token::CHAR: kind = BasicKind::UntypedRune; break;
    case Token::STRING: kind = BasicKind::UntypedString; break;
    default: break;
  }
  if (kind == BasicKind::Invalid) {
    errorf(e->ValuePos, "malformed constant: ", e->Value());
    x.mode = OperandMode::Invalid;
    return;
  }
  if (kind != BasicKind::UntypedString && kind != BasicKind::UntypedRune) {
    // Very long numbers would take long to convert; no real program has them.
    constexpr std::size_t kLimit = 10000;
    if (e->Value().size() > kLimit) {
      errorf(e->ValuePos, "excessively long constant: ", e->Value().substr(0, 10), "... (", e->Value().size(), " chars)");
      x.mode = OperandMode::Invalid;
      return;
    }
  }
  constant::Value val = constant::makeFromLiteral(e->Value(), e->LitKind);
  if (!val.known()) {
    errorf(e->ValuePos, "malformed constant: ", e->Value());
    x.mode = OperandMode::Invalid;
    return;
  }
  x.setConst(e, basicType(kind), std::move(val));
  overflow(x, e->ValuePos);
}

void Checker::literalElement(Operand& x, syntax::BasicLit* e) {
  // What rawExpr does for a literal, less the untyped record: nothing but the
  // conversion that follows at once reads it, and that finds the literal
  // already typed (see convertUntyped).
  x.mode = OperandMode::Invalid;
  x.type = invalidType();
  x.val = constant::Value{};
  basicLit(x, e);
  if (x.invalid()) x.mode = OperandMode::Invalid;
  x.expr = e;
}

void Checker::funcLit(Operand& x, syntax::FuncLit* e) {
  auto* sig = as<Signature>(typ(e->Type));
  if (sig == nullptr) {
    errorf(syntax::nodePos(e), "invalid function literal");
    x.mode = OperandMode::Invalid;
    return;
  }
  if (sig->scope != nullptr) {
    sig->scope->pos = syntax::nodePos(e);
    sig->scope->end = syntax::nodeEnd(e);
  }
  if (checkBodies && e->Body != nullptr) {
    // The body is checked once the enclosing declaration is done; it sees
    // the declaration and iota of where the literal was written.
    // (An iota, only ever inside a constant declaration, is kept aside: a
    // delayed action captures plain values.)
    DeclInfo* decl = env.decl;
    const constant::Value* iota = env.iota.known() ? make<constant::Value>(env.iota) : nullptr;
    syntax::BlockStmt* body = e->Body;
    later([this, decl, sig, body, iota]() {
      funcBody(decl, "<function literal>", sig, body, iota != nullptr ? *iota : constant::Value{});
    });
  }
  x.mode = OperandMode::Value;
  x.type = sig;
}

namespace {

bool isDddArray(syntax::Expr* e) {
  auto* a = syntax::as<syntax::ArrayType>(e);
  if (a == nullptr) return false;
  auto* ell = syntax::as<syntax::Ellipsis>(a->Len);
  return ell != nullptr && ell->Elt == nullptr;
}

// fieldIndex finds the field name (as seen from pkg) among s's fields, or -1.
int fieldIndex(const Struct* s, Package* pkg, std::string_view name) {
  if (name == "_") return -1;
  std::span<Var*> fields = s->fields;
  if (s->fieldIndex != nullptr) {
    const int i = indexedField(s, name, NameIndex::hashOf(name));
    return i >= 0 && fields[static_cast<std::size_t>(i)]->sameId(pkg, name) ? i : -1;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i]->sameId(pkg, name)) return static_cast<int>(i);
  }
  return -1;
}

// mapKey is the identity of a constant map key for duplicate detection,
// normalised the way the toolchain does (1, 1.0 and 1+0i are the same
// key); empty when the value cannot be compared cheaply.
std::string mapKey(const constant::Value& v) {
  constant::Value x = v;
  char buf[64];
  switch (x.kind()) {
    case constant::Kind::String: return "s" + constant::stringVal(x);
    case constant::Kind::Bool: return constant::boolVal(x) ? "b1" : "b0";
    case constant::Kind::Complex: {
      if (constant::sign(constant::imag(x)) != 0) {
        std::snprintf(buf, sizeof buf, "c%.17g,%.17g", constant::float64Val(constant::real(x)),
                      constant::float64Val(constant::imag(x)));
        return buf;
      }
      x = constant::real(x);
      [[fallthrough]];
    }
    case constant::Kind::Float: {
      constant::Value i = constant::toInt(x);
      if (i.kind() != constant::Kind::Int) {
        std::snprintf(buf, sizeof buf, "f%.17g", constant::float64Val(x));
        return buf;
      }
      x = i;
      [[fallthrough]];
    }
    case constant::Kind::Int: {
      bool exact = false;
      std::int64_t i = constant::int64Val(x, &exact);
      if (exact) return "i" + std::to_string(i);
      std::uint64_t u = constant::uint64Val(x, &exact);
      if (exact) return "u" + std::to_string(u);
      return {};
    }
    default: return {};
  }
}

// kHexDigits maps a byte to its value as a hexadecimal digit, 0xFF for a
// byte that is none: one load a digit for the tables' long runs of them.
constexpr std::array<std::uint8_t, 256> kHexDigits = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(0xFF);
  for (int c = '0'; c <= '9'; ++c) digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) {
    digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    digits[static_cast<std::size_t>(c - 'a' + 'A')] = static_cast<std::uint8_t>(c - 'a' + 10);
  }
  return digits;
}();

// plainValue reads lit when it is a decimal integer literal of at most 19
// digits or a hexadecimal one of at most 16, without underscores (values
// that fit 64 bits with no check): the one kind of element (or key) a
// table literal has by the hundred thousand. Such a literal, checked where
// its value fits, records nothing and reports nothing, so it needs no
// constant. Anything else (octal, binary, underscores, other kinds, larger
// values) is checked the ordinary way.
bool plainValue(const syntax::BasicLit* lit, std::uint64_t& value) {
  if (lit == nullptr || lit->LitKind != Token::INT) return false;
  std::string_view text = lit->Value();
  value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    if (text.size() > 16) return false;  // sixteen hex digits never overflow
    for (char c : text) {
      const std::uint8_t digit = kHexDigits[static_cast<unsigned char>(c)];
      if (digit > 15) return false;
      value = value << 4 | digit;
    }
    return true;
  }
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;  // octal, binary
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');  // nineteen digits never overflow
  }
  return true;
}

// sizedRange gives the values of a sized integer kind, [-low, high]; false
// for the others (int, uint and uintptr, whose size is the target's, too).
bool sizedRange(BasicKind kind, std::uint64_t& low, std::uint64_t& high) {
  switch (kind) {
    case BasicKind::Int8: low = 0x80, high = 0x7f; return true;
    case BasicKind::Int16: low = 0x8000, high = 0x7fff; return true;
    case BasicKind::Int32: low = 0x80000000, high = 0x7fffffff; return true;
    case BasicKind::Int64: low = 0x8000000000000000, high = 0x7fffffffffffffff; return true;
    case BasicKind::Uint8: low = 0, high = 0xff; return true;
    case BasicKind::Uint16: low = 0, high = 0xffff; return true;
    case BasicKind::Uint32: low = 0, high = 0xffffffff; return true;
    case BasicKind::Uint64: low = 0, high = ~std::uint64_t{0}; return true;
    default: return false;
  }
}

// fitsPlainly tells whether lit is a plain literal (plainValue) whose value
// kind holds.
bool fitsPlainly(const syntax::BasicLit* lit, BasicKind kind) {
  std::uint64_t low, high, value;
  return sizedRange(kind, low, high) && plainValue(lit, value) && value <= high;
}

// plainString tells whether lit is a string literal whose value is its
// text: a quoted one without escapes, or a raw one. Such an element of a
// string kind, like a plain integer, records nothing and reports nothing.
bool plainString(const syntax::BasicLit* lit, BasicKind kind) {
  if (kind != BasicKind::String || lit->LitKind != Token::STRING) return false;
  std::string_view text = lit->Value();
  if (text.size() < 2 || text.front() != text.back()) return false;
  if (text.front() == '`') return true;
  return text.front() == '"' && text.find_first_of("\\\n") == std::string_view::npos;
}

// within tells whether value lies in [-low, high], a sized kind's range (sizedRange).
bool within(std::int64_t value, std::uint64_t low, std::uint64_t high) {
  const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -(value + 1) : value);  // no overflow at INT64_MIN
  return value < 0 ? magnitude < low : magnitude <= high;
}

// PlainConstant evaluates the integer constant expressions of generated
// tables (jis0208<<14 | 0x0F<<7 | 0x4B, 19968 - 19968) in machine integers:
// plain literals (plainValue) and untyped integer constants of the package
// checked, declared already, joined by + - * | & ^ &^ << >>, unary + - ^ and
// parentheses, every step within int64. Such an expression, checked where
// its value fits, reports nothing, and records only its names' uses. On
// anything else it gives up, having recorded nothing, and the expression is
// checked the ordinary way.
class PlainConstant {
 public:
  explicit PlainConstant(Checker& check) : check_(check) {}

  // evaluate gives e's value, or false; keep records the uses of the names
  // it met, once the value is taken.
  bool evaluate(syntax::Expr* e, std::int64_t& value) {
    uses_.clear();
    return eval(e, value, 0);
  }
  void keep() {
    for (auto [id, obj] : uses_) check_.recordUse(id, obj);
  }

  // holds tells whether e, as a value of type, is checked with nothing to
  // report: a plain literal that type holds (fitsPlainly, plainString), or
  // such an expression whose value type (a sized integer kind) holds; its
  // uses are then recorded.
  bool holds(syntax::Expr* e, Type* type) {
    auto* basic = as<Basic>(underlying(type));
    if (basic == nullptr) return false;
    if (auto* lit = syntax::as<syntax::BasicLit>(e);
        lit != nullptr && (fitsPlainly(lit, basic->basicKind) || plainString(lit, basic->basicKind)))
      return true;
    // Only a sized integer kind takes an evaluated value: for the others
    // nothing is evaluated, to be refused after.
    std::uint64_t low, high;
    if (!sizedRange(basic->basicKind, low, high)) return false;
    std::int64_t value;
    if (!evaluate(e, value) || !within(value, low, high)) return false;
    keep();
    return true;
  }

 private:
  static constexpr int kMaxDepth = 16;

  bool eval(syntax::Expr* e, std::int64_t& value, int depth) {
    if (depth > kMaxDepth) return false;
    switch (e->kind) {
      case syntax::NodeKind::BasicLit: {
        std::uint64_t plain;
        if (!plainValue(static_cast<syntax::BasicLit*>(e), plain) || plain > INT64_MAX) return false;
        value = static_cast<std::int64_t>(plain);
        return true;
      }
      case syntax::NodeKind::Ident: return constant(static_cast<syntax::Ident*>(e), value);
      case syntax::NodeKind::ParenExpr: return eval(static_cast<syntax::ParenExpr*>(e)->X, value, depth + 1);
      case syntax::NodeKind::UnaryExpr: {
        auto* u = static_cast<syntax::UnaryExpr*>(e);
        std::int64_t x;
        if (!eval(u->X, x, depth + 1) || x == INT64_MIN) return false;
        switch (u->Op) {
          case Token::ADD: value = x; return true;
          case Token::SUB: value = -x; return true;
          case Token::XOR: value = ~x; return true;  // -x-1, as for any untyped integer
          default: return false;
        }
      }
      case syntax::NodeKind::BinaryExpr: {
        auto* b = static_cast<syntax::BinaryExpr*>(e);
        std::int64_t x, y;
        if (!eval(b->X, x, depth + 1) || !eval(b->Y, y, depth + 1)) return false;
        return binary(b->Op, x, y, value);
      }
      default: return false;
    }
  }

  static bool binary(Token op, std::int64_t x, std::int64_t y, std::int64_t& value) {
    switch (op) {
      case Token::ADD: return !__builtin_add_overflow(x, y, &value);
      case Token::SUB: return !__builtin_sub_overflow(x, y, &value);
      case Token::MUL: return !__builtin_mul_overflow(x, y, &value);
      case Token::OR: value = x | y; return true;
      case Token::AND: value = x & y; return true;
      case Token::XOR: value = x ^ y; return true;
      case Token::AND_NOT: value = x & ~y; return true;
      case Token::SHL:
        if (y < 0 || y > 62 || x < 0 || x > (INT64_MAX >> y)) return false;
        value = x << y;
        return true;
      case Token::SHR:
        if (y < 0 || y > 62 || x < 0) return false;
        value = x >> y;
        return true;
      default: return false;  // division, comparisons, logic: the ordinary way
    }
  }

  // constant reads a name denoting an untyped integer constant of the
  // package, declared already: ident would then only record its use.
  bool constant(syntax::Ident* id, std::int64_t& value) {
    Object* obj = check_.lookupScope(id->Name()).second;
    if (obj == nullptr || obj->kind != ObjectKind::Const || obj->pkg != check_.pkg || obj == universeIota() ||
        obj->color != Color::Black)
      return false;
    auto* basic = as<Basic>(obj->typ);
    const constant::Value& val = static_cast<Const*>(obj)->val;
    if (basic == nullptr || basic->basicKind != BasicKind::UntypedInt || val.kind() != constant::Kind::Int) return false;
    bool exact = false;
    value = constant::int64Val(val, &exact);
    if (!exact) return false;
    uses_.emplace_back(id, obj);
    return true;
  }

  Checker& check_;
  std::vector<std::pair<syntax::Ident*, Object*>> uses_;
};

}  // namespace

void Checker::compositeLit(Operand& x, syntax::CompositeLit* e, Type* hint) {
  Type* type = nullptr;
  Type* base = nullptr;
  bool isElem = false;  // an element of an enclosing literal, with its type elided
  if (e->Type != nullptr) {
    if (isDddArray(e->Type)) {
      // [...]T: the length comes from the elements.
      type = make<Array>(varType(syntax::cast<syntax::ArrayType>(e->Type)->Elt), -1);
    } else {
      type = typ(e->Type);
    }
    base = type;
  } else if (hint != nullptr) {
    // *T elided in a literal of pointers means &T{...}.
    type = hint;
    base = type;
    if (auto* p = as<Pointer>(commonUnderlying(base))) base = p->elem;
    isElem = true;
  } else {
    errorf(syntax::nodePos(e), "invalid composite literal type: missing type");
    type = invalidType();
    base = type;
  }

  Type* u = commonUnderlying(base);
  switch (u != nullptr ? u->kind : TypeKind::Tuple) {
    case TypeKind::Struct: {
      if (e->Elts.empty()) break;
      std::span<Var*> fields = static_cast<Struct*>(u)->fields;
      PlainConstant constants(*this);
      if (syntax::isa<syntax::KeyValueExpr>(e->Elts[0])) {
        std::vector<bool> visited(fields.size(), false);
        for (syntax::Expr* elt : e->Elts) {
          auto* kv = syntax::as<syntax::KeyValueExpr>(elt);
          if (kv == nullptr) {
            errorf(syntax::nodePos(elt), "mixture of field:value and value elements in struct literal");
            continue;
          }
          auto* key = syntax::as<syntax::Ident>(kv->Key);
          const int i = key != nullptr ? fieldIndex(static_cast<Struct*>(u), pkg, key->Name()) : -1;
          // A plain literal value of a known field, as in tables, is checked by its text alone.
          const bool plain = i >= 0 && constants.holds(kv->Value, fields[static_cast<std::size_t>(i)]->type());
          if (!plain) expr(nullptr, x, kv->Value);
          if (key == nullptr) {
            errorf(syntax::nodePos(kv), "invalid field name ", kv->Key, " in struct literal");
            continue;
          }
          if (i < 0) {
            errorf(key->NamePos, "unknown field ", key->Name(), " in struct literal of type ", base);
            continue;
          }
          Var* fld = fields[static_cast<std::size_t>(i)];
          recordUse(key, fld);
          if (!plain) assignDiscarded(x, fld->type(), "struct literal");
          if (visited[static_cast<std::size_t>(i)]) {
            errorf(syntax::nodePos(kv), "duplicate field name ", key->Name(), " in struct literal");
            continue;
          }
          visited[static_cast<std::size_t>(i)] = true;
        }
      } else {
        for (std::size_t i = 0; i < e->Elts.size(); ++i) {
          syntax::Expr* elt = e->Elts[i];
          if (syntax::isa<syntax::KeyValueExpr>(elt)) {
            errorf(syntax::nodePos(elt), "mixture of field:value and value elements in struct literal");
            continue;
          }
          if (i < fields.size() && (fields[i]->exported() || samePackage(fields[i]->pkg, pkg)) &&
              constants.holds(elt, fields[i]->type()))
            continue;  // checked by its text alone, as above
          expr(nullptr, x, elt);
          if (i >= fields.size()) {
            errorf(operandPos(x), "too many values in struct literal of type ", base);
            break;
          }
          Var* fld = fields[i];
          if (!fld->exported() && !samePackage(fld->pkg, pkg)) {
            errorf(operandPos(x), "implicit assignment to unexported field ", fld->name, " in struct literal of type ",
                   base);
            continue;
          }
          assignDiscarded(x, fld->type(), "struct literal");
        }
        if (e->Elts.size() < fields.size()) errorf(e->Rbrace, "too few values in struct literal of type ", base);
      }
      break;
    }
    case TypeKind::Array: {
      auto* a = static_cast<Array*>(u);
      std::int64_t n = indexedElts(*this, e->Elts, a->elem, a->len);
      // A [...]T literal's length is the number of elements it has.
      if (a->len < 0) a->len = n;
      break;
    }
    case TypeKind::Slice: indexedElts(*this, e->Elts, static_cast<Slice*>(u)->elem, -1); break;
    case TypeKind::Map: {
      auto* m = static_cast<Map*>(u);
      bool keyIsInterface = isNonTypeParamInterface(m->key);
      std::unordered_map<std::string, std::vector<Type*>> visited;
      for (syntax::Expr* elt : e->Elts) {
        auto* kv = syntax::as<syntax::KeyValueExpr>(elt);
        if (kv == nullptr) {
          errorf(syntax::nodePos(elt), "missing key in map literal");
          continue;
        }
        exprWithHint(x, kv->Key, m->key);
        assignment(x, m->key, "map literal");
        if (x.invalid()) continue;
        if (x.mode == OperandMode::Constant && reportsErrors()) {
          std::string key = mapKey(x.val);
          if (!key.empty()) {
            std::vector<Type*>& seen = visited[key];
            bool duplicate = false;
            if (keyIsInterface) {
              for (Type* t : seen) duplicate = duplicate || identical(t, x.type);
            } else {
              duplicate = !seen.empty();
            }
            seen.push_back(x.type);
            if (duplicate) {
              errorf(operandPos(x), "duplicate key ", x.val.string(), " in map literal");
              continue;
            }
          }
        }
        exprWithHint(x, kv->Value, m->elem);
        assignDiscarded(x, m->elem, "map literal");
      }
      break;
    }
    default: {
      // Check the elements anyway, for their uses.
      for (syntax::Expr* elt : e->Elts) {
        syntax::Expr* v = elt;
        if (auto* kv = syntax::as<syntax::KeyValueExpr>(elt)) v = kv->Value;
        use(std::span<syntax::Expr* const>(&v, 1));
      }
      if (u == nullptr || isValid(u)) {
        errorf(syntax::nodePos(e), "invalid composite literal", isElem ? " element" : "", " type ", type,
               u == nullptr ? " (no common underlying type)" : "");
        x.mode = OperandMode::Invalid;
        return;
      }
      break;
    }
  }
  x.mode = OperandMode::Value;
  x.type = type;
}

std::int64_t indexedElts(Checker& check, std::span<syntax::Expr*> elts, Type* type, std::int64_t length) {
  // Indices seen so far: a bitmap for the usual dense small indices (table
  // literals have hundreds of thousands), a set for the rest.
  std::vector<bool> seenDense(elts.size() + 64);
  std::unordered_set<std::int64_t> seenSparse;
  auto firstSighting = [&](std::int64_t i) {
    if (i >= 0 && static_cast<std::uint64_t>(i) < seenDense.size()) {
      if (seenDense[static_cast<std::size_t>(i)]) return false;
      seenDense[static_cast<std::size_t>(i)] = true;
      return true;
    }
    return seenSparse.insert(i).second;
  };
  std::int64_t index = 0, max = 0;
  auto* basic = as<Basic>(underlying(type));
  PlainConstant constants(check);
  for (syntax::Expr* e : elts) {
    // An element's index is its key, if it has one, else the previous index + 1.
    bool validIndex = false;
    syntax::Expr* eval = e;
    if (auto* kv = syntax::as<syntax::KeyValueExpr>(e)) {
      Type* t = nullptr;
      std::int64_t i;
      // A plain key (a literal, or a constant expression as PlainConstant
      // works out) below 2^31 (an int on every target) and in bounds is an
      // index checked the ordinary way with nothing to report.
      std::int64_t plain;
      if (constants.evaluate(kv->Key, plain) && plain >= 0 && plain < (std::int64_t{1} << 31) &&
          (length < 0 || plain < length)) {
        constants.keep();
        i = plain;
        t = basicType(BasicKind::Int);
      } else {
        i = check.index(kv->Key, length, &t);
      }
      if (isValid(t)) {
        if (i >= 0) {
          index = i;
          validIndex = true;
        } else {
          check.errorf(syntax::nodePos(e), "index ", kv->Key, " must be integer constant");
        }
      }
      eval = kv->Value;
    } else if (length >= 0 && index >= length) {
      check.errorf(syntax::nodePos(e), "index ", index, " is out of bounds (>= ", length, ")");
    } else {
      validIndex = true;
    }
    if (validIndex) {
      if (!firstSighting(index))
        check.errorf(syntax::nodePos(e), "duplicate index ", index, " in array or slice literal");
    }
    ++index;
    if (index > max) max = index;

    Operand x;
    if (basic != nullptr && constants.holds(eval, type)) continue;
    if (auto* lit = syntax::as<syntax::BasicLit>(eval); lit != nullptr && basic != nullptr) {
      check.literalElement(x, lit);
    } else {
      check.exprWithHint(x, eval, type);
    }
    check.assignDiscarded(x, type, "array or slice literal");
  }
  return max;
}

}  // namespace golang::types
