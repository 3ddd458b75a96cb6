// Type predicates: basic properties, identity, comparability, default types.
#include "golang/types/predicates.h"

#include <cstddef>
#include <memory_resource>
#include <vector>

#include "golang/types/instantiate.h"
#include "golang/types/instantiate_internal.h"
#include "golang/types/object.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// The test goes through the underlying type, so a defined type over int counts as an integer. info
// is a mask and one shared bit is enough: with IsInteger | IsFloat either property passes. A type
// parameter fails here, since its underlying type is an interface; allBasic handles that case.
bool isBasic(Type* t, std::uint16_t info) {
  auto* b = as<Basic>(underlying(t));
  return b != nullptr && (b->info & info) != 0;
}

// Each term is tested against the whole mask on its own, so different terms may pass through
// different bits. With IsNumeric | IsString a constraint ~int | ~string passes, though it fails
// for IsNumeric alone and for IsString alone.
bool allBasic(Type* t, std::uint16_t info) {
  if (auto* tp = as<TypeParam>(unalias(t))) {
    std::span<Term> terms = specificTerms(tp);
    // Without this line the loop would accept an empty list, and a type parameter with no specific
    // types would count as numeric, string and boolean at once.
    if (terms.empty()) return false;
    for (const Term& term : terms) {
      if (!isBasic(term.type, info)) return false;
    }
    return true;
  }
  return isBasic(t, info);
}

// Comparisons of type pairs already under way, for interfaces that refer to
// themselves through method signatures (type T interface{ m() interface{T} }).
struct IfacePair {
  // The nodes form a list through the call stack: each one is a local of a running
  // identicalInterfaces call, so a pointer to it must not be kept after that call returns.
  Interface* x;
  Interface* y;
  const IfacePair* prev;
};

// Recursion through types is bounded by the nesting of type expressions,
// except for infinitely expanding instances; this depth stops those.
constexpr int kMaxDepth = 512;

class Comparer {
 public:
  explicit Comparer(bool ignoreTags) : ignoreTags_(ignoreTags) {}

  bool identical(Type* x, Type* y, const IfacePair* p, int depth) {
    x = unalias(x);
    y = unalias(y);
    // Also the answer for two nulls; a single null is turned down on the next line. Type
    // parameters can match only here.
    if (x == y) return true;
    // Equal kinds are what justify casting y to x's class in the cases below. Past the depth limit
    // the answer is "not identical", so endless expansion ends in a refusal rather than a stack
    // overflow.
    if (x == nullptr || y == nullptr || x->kind != y->kind || depth > kMaxDepth) return false;
    ++depth;
    switch (x->kind) {
      case TypeKind::Basic:
        return static_cast<Basic*>(x)->basicKind == static_cast<Basic*>(y)->basicKind;
      case TypeKind::Array: {
        auto *a = static_cast<Array*>(x), *b = static_cast<Array*>(y);
        // A negative length on either side matches every length: -1 against 3 goes on to compare
        // the elements, while 3 against 4 fails at once.
        return (a->len < 0 || b->len < 0 || a->len == b->len) && identical(a->elem, b->elem, p, depth);
      }
      case TypeKind::Slice:
        return identical(static_cast<Slice*>(x)->elem, static_cast<Slice*>(y)->elem, p, depth);
      case TypeKind::Pointer:
        return identical(static_cast<Pointer*>(x)->elem, static_cast<Pointer*>(y)->elem, p, depth);
      case TypeKind::Map: {
        auto *a = static_cast<Map*>(x), *b = static_cast<Map*>(y);
        return identical(a->key, b->key, p, depth) && identical(a->elem, b->elem, p, depth);
      }
      case TypeKind::Chan: {
        auto *a = static_cast<Chan*>(x), *b = static_cast<Chan*>(y);
        return a->dir == b->dir && identical(a->elem, b->elem, p, depth);
      }
      case TypeKind::Struct:
        return identicalStructs(static_cast<Struct*>(x), static_cast<Struct*>(y), p, depth);
      case TypeKind::Tuple:
        return identicalTuples(static_cast<Tuple*>(x), static_cast<Tuple*>(y), p, depth);
      case TypeKind::Signature:
        return identicalSignatures(static_cast<Signature*>(x), static_cast<Signature*>(y), p, depth);
      case TypeKind::Union:
        return unionTermsEqual(static_cast<Union*>(x), static_cast<Union*>(y));
      case TypeKind::Interface:
        return identicalInterfaces(static_cast<Interface*>(x), static_cast<Interface*>(y), p, depth);
      // Two instances may be separate objects and still be identical: what counts is pairwise
      // identical type arguments and an origin with the same declaring object. For types without
      // arguments the loop does nothing and the origin decides.
      case TypeKind::Named: {
        auto *a = static_cast<Named*>(x), *b = static_cast<Named*>(y);
        if (a->typeArgs.size() != b->typeArgs.size()) return false;
        for (std::size_t i = 0; i < a->typeArgs.size(); ++i) {
          // The list of interface pairs starts afresh for type arguments, but depth is carried on,
          // so recursion through arguments still ends at kMaxDepth.
          if (!identical(a->typeArgs[i], b->typeArgs[i], nullptr, depth)) return false;
        }
        return a->orig->obj == b->orig->obj && a->orig->obj != nullptr;
      }
      case TypeKind::TypeParam:  // identical only to itself, caught above
      case TypeKind::Alias:      // unaliased above
        return false;
    }
    return false;
  }

 private:
  bool identicalStructs(Struct* a, Struct* b, const IfacePair* p, int depth) {
    if (a->fields.size() != b->fields.size()) return false;
    for (std::size_t i = 0; i < a->fields.size(); ++i) {
      Var* f = a->fields[i];
      Var* g = b->fields[i];
      // Field order matters, and the recursive type comparison comes last so that the cheap tests
      // can settle a mismatch first. The package goes into sameId because Go treats unexported
      // names from different packages as different.
      if (f->embedded != g->embedded || (!ignoreTags_ && a->tag(i) != b->tag(i)) || !f->sameId(g->pkg, g->name) ||
          !identical(f->type(), g->type(), p, depth)) {
        return false;
      }
    }
    return true;
  }

  bool identicalTuples(Tuple* a, Tuple* b, const IfacePair* p, int depth) {
    // A null tuple counts as an empty one, so a signature with null results matches one holding a
    // tuple of size 0.
    std::size_t na = a != nullptr ? a->size() : 0, nb = b != nullptr ? b->size() : 0;
    if (na != nb) return false;
    for (std::size_t i = 0; i < na; ++i) {
      if (!identical(a->at(i)->type(), b->at(i)->type(), p, depth)) return false;
    }
    return true;
  }

  bool identicalSignatures(Signature* x, Signature* y, const IfacePair* p, int depth) {
    if (x->typeParams.size() != y->typeParams.size() || x->variadic != y->variadic) return false;
    Tuple* yparams = y->params;
    Tuple* yresults = y->results;
    if (!x->typeParams.empty()) {
      // Type parameter names do not matter: rename y's to x's.
      std::vector<Type*> targs(x->typeParams.begin(), x->typeParams.end());
      // The lists pair up by index, which the size check above permits. For func[P any](P) P and
      // func[Q any](Q) Q the map sends Q to P; the parameters then meet as the same pointer.
      SubstMap smap{y->typeParams, targs};
      Context scratch(derivedArena());
      for (std::size_t i = 0; i < x->typeParams.size(); ++i) {
        // Bounds need the renaming too, since one may mention another type parameter, as in [S
        // ~[]E, E any].
        Type* ybound = subst(scratch, y->typeParams[i]->bound, smap);
        if (!identical(x->typeParams[i]->bound, ybound, p, depth)) return false;
      }
      yparams = as<Tuple>(subst(scratch, yparams, smap));
      yresults = as<Tuple>(subst(scratch, yresults, smap));
    }
    return identicalTuples(x->params, yparams, p, depth) && identicalTuples(x->results, yresults, p, depth);
  }

  // Interfaces are compared by type set, not by how they are written, so embedding and spelling
  // out a method come to the same. Methods are matched by index, which relies on both sets listing
  // them in the same order.
  bool identicalInterfaces(Interface* x, Interface* y, const IfacePair* p, int depth) {
    TypeSet* xs = typeSet(x);
    TypeSet* ys = typeSet(y);
    if (xs->comparable != ys->comparable || !termsEqual(xs, ys)) return false;
    if (xs->methods.size() != ys->methods.size()) return false;
    IfacePair q{x, y, p};
    // The search starts at p, not at q: q is the present pair and would match itself at once,
    // making all interfaces that get this far identical. A pair met again, in either order, is
    // assumed identical; a real difference is still found by the outer comparison under way.
    for (const IfacePair* s = p; s != nullptr; s = s->prev) {
      if ((s->x == x && s->y == y) || (s->x == y && s->y == x)) return true;
    }
    for (std::size_t i = 0; i < xs->methods.size(); ++i) {
      Func* f = xs->methods[i];
      Func* g = ys->methods[i];
      if (!f->sameId(g->pkg, g->name) || !identical(f->type(), g->type(), &q, depth)) return false;
    }
    return true;
  }

  bool ignoreTags_;
};

bool comparableImpl(Type* t, bool dynamic, std::pmr::vector<Type*>& seen, int depth) {
  for (Type* s : seen) {
    if (s == t) return true;
  }
  if (depth > kMaxDepth) return false;
  seen.push_back(t);
  Type* u = underlying(t);
  switch (u->kind) {
    case TypeKind::Basic:
      // invalid types count as comparable to avoid follow-up errors
      return static_cast<Basic*>(u)->basicKind != BasicKind::UntypedNil;
    case TypeKind::Pointer:
    case TypeKind::Chan:
      return true;
    case TypeKind::Struct:
      for (Var* f : static_cast<Struct*>(u)->fields) {
        if (!comparableImpl(f->type(), dynamic, seen, depth + 1)) return false;
      }
      return true;
    case TypeKind::Array:
      return comparableImpl(static_cast<Array*>(u)->elem, dynamic, seen, depth + 1);
    case TypeKind::Interface: {
      if (dynamic && !isTypeParam(t)) return true;
      TypeSet* ts = typeSet(static_cast<Interface*>(u));
      if (ts->allTypes) return ts->comparable;
      if (ts->terms.empty()) return false;
      for (const Term& term : ts->terms) {
        if (!comparableImpl(term.type, false, seen, depth + 1)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool isBoolean(Type* t) { return isBasic(t, IsBoolean); }
bool isInteger(Type* t) { return isBasic(t, IsInteger); }
bool isUnsigned(Type* t) { return isBasic(t, IsUnsigned); }
bool isFloat(Type* t) { return isBasic(t, IsFloat); }
bool isComplex(Type* t) { return isBasic(t, IsComplex); }
bool isNumeric(Type* t) { return isBasic(t, IsNumeric); }
bool isString(Type* t) { return isBasic(t, IsString); }
bool isIntegerOrFloat(Type* t) { return isBasic(t, IsInteger | IsFloat); }
bool isConstType(Type* t) { return isBasic(t, IsConstType); }

bool allBoolean(Type* t) { return allBasic(t, IsBoolean); }
bool allInteger(Type* t) { return allBasic(t, IsInteger); }
bool allUnsigned(Type* t) { return allBasic(t, IsUnsigned); }
bool allNumeric(Type* t) { return allBasic(t, IsNumeric); }
bool allString(Type* t) { return allBasic(t, IsString); }
bool allOrdered(Type* t) { return allBasic(t, IsOrdered); }
bool allNumericOrString(Type* t) { return allBasic(t, IsNumeric | IsString); }

bool hasName(Type* t) {
  Type* u = unalias(t);
  return isa<Basic>(u) || isa<Named>(u) || isa<TypeParam>(u);
}

// Predeclared basic types count as literals here: the result for int is true, as it is for []int.
bool isTypeLit(Type* t) {
  Type* u = unalias(t);
  return !isa<Named>(u) && !isa<TypeParam>(u);
}

// Named and alias types cannot denote untyped types: no unalias needed.
bool isTyped(Type* t) {
  auto* b = as<Basic>(t);
  return b == nullptr || (b->info & IsUntyped) == 0;
}
bool isUntyped(Type* t) { return !isTyped(t); }
bool isUntypedNumeric(Type* t) {
  auto* b = as<Basic>(t);
  return b != nullptr && (b->info & IsUntyped) != 0 && (b->info & IsNumeric) != 0;
}

bool isInterface(Type* t) { return isa<Interface>(underlying(t)); }
bool isNonTypeParamInterface(Type* t) { return !isTypeParam(t) && isInterface(t); }
bool isTypeParam(Type* t) { return isa<TypeParam>(unalias(t)); }

bool isGeneric(Type* t) {
  // An alias is judged by its own parameter and argument lists alone; the type it stands for is
  // not consulted.
  if (auto* a = as<Alias>(t)) return !a->typeParams.empty() && a->typeArgs.empty();
  Named* n = asNamed(t);
  return n != nullptr && n->obj != nullptr && !n->isInstance() && !typeParamsOf(n).empty();
}

bool hasNil(Type* t) {
  Type* u = underlying(t);
  switch (u->kind) {
    case TypeKind::Basic:
      return static_cast<Basic*>(u)->basicKind == BasicKind::UnsafePointer;
    case TypeKind::Slice:
    case TypeKind::Pointer:
    case TypeKind::Signature:
    case TypeKind::Map:
    case TypeKind::Chan:
      return true;
    case TypeKind::Interface:
      // An ordinary interface has nil outright. A type parameter has it only if the types of its
      // constraint do, and a null passed by underIs counts as a no.
      return !isTypeParam(t) || underIs(t, [](Type* v) { return v != nullptr && hasNil(v); });
    default:
      return false;
  }
}

bool comparable(Type* t, bool dynamic) {
  // The types met on the way: a few, kept on the stack (asked of every
  // comparison and map key).
  std::byte buffer[512];
  std::pmr::monotonic_buffer_resource scratch(buffer, sizeof buffer);
  std::pmr::vector<Type*> seen(&scratch);
  return comparableImpl(t, dynamic, seen, 0);
}

bool identicalCompared(Type* x, Type* y) { return Comparer(false).identical(x, y, nullptr, 0); }
bool identicalIgnoreTags(Type* x, Type* y) { return Comparer(true).identical(x, y, nullptr, 0); }

// Typed types and untyped nil come back unchanged, so the result may still be untyped.
Type* defaultType(Type* t) {
  auto* b = as<Basic>(t);
  if (b == nullptr) return t;
  switch (b->basicKind) {
    case BasicKind::UntypedBool:
      return basicType(BasicKind::Bool);
    case BasicKind::UntypedInt:
      return basicType(BasicKind::Int);
    case BasicKind::UntypedRune:
      return universeRune();
    case BasicKind::UntypedFloat:
      return basicType(BasicKind::Float64);
    case BasicKind::UntypedComplex:
      return basicType(BasicKind::Complex128);
    case BasicKind::UntypedString:
      return basicType(BasicKind::String);
    default:
      return t;
  }
}

Type* maxType(Type* x, Type* y) {
  if (x == y) return x;
  if (isUntypedNumeric(x) && isUntypedNumeric(y)) {
    // This relies on BasicKind declaring the untyped numeric kinds in the order int, rune, float,
    // complex: UntypedInt with UntypedFloat gives UntypedFloat. Reordering the enum would change
    // results. The casts hold because isUntypedNumeric accepts only a Basic.
    return static_cast<Basic*>(x)->basicKind > static_cast<Basic*>(y)->basicKind ? x : y;
  }
  return nullptr;
}

}  // namespace golang::types
