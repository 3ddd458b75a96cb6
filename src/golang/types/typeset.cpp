// Type sets of interfaces and unions, and the term lists they are made of.
#include "golang/types/typeset.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "golang/types/instantiate_internal.h"
#include "golang/types/name_index.h"
#include "golang/types/object.h"
#include "golang/types/predicates.h"
#include "golang/types/shared_types.h"
#include "golang/types/universe.h"

namespace golang::types {

source::Arena& derivedArena() {
  static source::Arena arena;
  return arena;
}

namespace {

// A term list as go/types keeps it: a term with a null type stands for every
// type; an empty list is the empty set. Empty terms are never stored.
using TermList = std::vector<Term>;

// Unions with more terms than this are rejected by the checker (an
// implementation limit of the toolchain); their type set is ignored here.
constexpr std::size_t kMaxTermCount = 100;

TermList allTerms() { return TermList{Term{}}; }

bool isAll(const TermList& l) {
  for (const Term& t : l) {
    if (t.type == nullptr) return true;
  }
  return false;
}

bool disjoint(const Term& x, const Term& y) {
  Type* ux = y.tilde ? underlying(x.type) : x.type;
  Type* uy = x.tilde ? underlying(y.type) : y.type;
  return !identical(ux, uy);
}

bool subsetOf(const Term& x, const Term& y) {
  if (y.type == nullptr) return true;
  if (x.type == nullptr) return false;
  if (disjoint(x, y)) return false;
  return !x.tilde || y.tilde;
}

// unionTerms: x ∪ y as one term (true) or as two disjoint terms (false).
bool unionTerms(const Term& x, const Term& y, Term* out) {
  if (x.type == nullptr) return *out = x, true;
  if (y.type == nullptr) return *out = y, true;
  if (disjoint(x, y)) return false;
  *out = (x.tilde || !y.tilde) ? x : y;
  return true;
}

// intersectTerms: x ∩ y; false when empty.
bool intersectTerms(const Term& x, const Term& y, Term* out) {
  if (x.type == nullptr) return *out = y, true;
  if (y.type == nullptr) return *out = x, true;
  if (disjoint(x, y)) return false;
  *out = (!x.tilde || y.tilde) ? x : y;
  return true;
}

TermList normalise(const TermList& l) {
  std::vector<bool> used(l.size());
  TermList out;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (used[i]) continue;
    Term xi = l[i];
    for (std::size_t j = i + 1; j < l.size(); ++j) {
      if (used[j]) continue;
      Term u;
      if (unionTerms(xi, l[j], &u)) {
        if (u.type == nullptr) return allTerms();
        xi = u;
        used[j] = true;
      }
    }
    out.push_back(xi);
  }
  return out;
}

TermList unionLists(TermList x, const TermList& y) {
  x.insert(x.end(), y.begin(), y.end());
  return normalise(x);
}

TermList intersectLists(const TermList& x, const TermList& y) {
  if (x.empty() || y.empty()) return {};
  TermList out;
  for (const Term& a : x) {
    for (const Term& b : y) {
      Term r;
      if (intersectTerms(a, b, &r)) out.push_back(r);
    }
  }
  return normalise(out);
}

bool supersetOf(std::span<const Term> l, const Term& y) {
  for (const Term& x : l) {
    if (subsetOf(y, x)) return true;
  }
  return false;
}

bool listSubsetOf(std::span<const Term> x, std::span<const Term> y) {
  if (y.empty()) return x.empty();
  for (const Term& t : x) {
    if (!supersetOf(y, t)) return false;
  }
  return true;
}

TermList termsOf(const TypeSet* ts) {
  if (ts->allTypes) return allTerms();
  return TermList(ts->terms.begin(), ts->terms.end());
}

// termsIn is termsOf without a copy, for comparisons.
std::span<const Term> termsIn(const TypeSet* ts) {
  static const Term every[1] = {Term{}};
  if (ts->allTypes) return {every, 1};
  return {ts->terms.data(), ts->terms.size()};
}

TypeSet* topTypeSet() {
  static TypeSet top;
  return &top;
}

// unionTermList computes the terms of a union; false if it has too many.
bool unionTermList(Union* u, TermList* out) {
  TermList all;
  for (const Term& t : u->terms) {
    if (t.type == nullptr) continue;
    Type* under = underlying(t.type);
    TermList terms;
    if (auto* ui = as<Interface>(under); ui != nullptr && !isTypeParam(t.type)) {
      terms = termsOf(typeSet(ui));
    } else if (!isValid(under) || isTypeParam(t.type)) {
      continue;
    } else if (t.tilde && !identical(t.type, under)) {
      continue;  // ~T with T not its own underlying type: the empty set
    } else {
      terms.push_back(t);
    }
    all = unionLists(std::move(all), terms);
    if (all.size() > kMaxTermCount) return false;
  }
  *out = std::move(all);
  return true;
}

void intersectInto(TermList& terms, bool& comp, const TermList& yterms, bool ycomp) {
  terms = intersectLists(terms, yterms);
  comp = comp || ycomp;
  if (comp && !isAll(terms)) {
    TermList kept;
    for (const Term& t : terms) {
      if (comparable(t.type, false)) kept.push_back(t);
    }
    terms = std::move(kept);
    comp = false;  // the terms carry the restriction now
  }
}

std::span<Func*> sortedMethods(std::vector<Func*>& methods) {
  std::stable_sort(methods.begin(), methods.end(),
                   [](Func* a, Func* b) { return compareObjects(a, b) < 0; });
  return derivedArena().copy(std::span<Func* const>(methods.data(), methods.size()));
}

}  // namespace

Func* MethodsById::find(const Func* m) const {
  if (slots_.empty()) {
    for (Func* other : methods_) {
      if (other->sameId(m->pkg, m->name)) return other;
    }
    return nullptr;
  }
  // The earliest of several matches (a held list may repeat a method), as the scan.
  std::size_t earliest = methods_.size();
  const std::uint64_t hash = NameIndex::hashOf(m->name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot].position != 0; slot = (slot + 1) & mask) {
    const Slot& s = slots_[slot];
    if (s.hash != static_cast<std::uint32_t>(hash)) continue;
    const std::size_t k = s.position - 1;
    if (k < earliest && methods_[k]->sameId(m->pkg, m->name)) earliest = k;
  }
  return earliest < methods_.size() ? methods_[earliest] : nullptr;
}

void MethodsById::place(std::size_t k) {
  const std::uint64_t hash = NameIndex::hashOf(methods_[k]->name);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot].position != 0) slot = (slot + 1) & mask;
  slots_[slot] = Slot{static_cast<std::uint32_t>(k + 1), static_cast<std::uint32_t>(hash)};
}

void MethodsById::add(Func* m) {
  methods_.push_back(m);
  if (methods_.size() <= scanLimit) return;
  if (2 * methods_.size() > slots_.size()) {
    // Past the scan, or outgrown: the table is made again, twice as big.
    std::size_t size = 64;
    while (size < 4 * methods_.size()) size *= 2;
    slots_.assign(size, Slot{});
    for (std::size_t k = 0; k < methods_.size(); ++k) place(k);
    return;
  }
  place(methods_.size() - 1);
}

TypeSet* typeSet(Interface* iface) {
  if (TypeSet* ts = settled(iface->tset)) return ts;
  if (!iface->complete) return topTypeSet();
  SharedTypesLock hold;
  if (iface->tset != nullptr) return iface->tset;  // made while the lock was awaited
  // An interface embedding itself sees its set as it stands (every type)
  // for the cycle; other threads see it only once it is complete.
  static thread_local std::vector<std::pair<Interface*, TypeSet*>> inProgress;
  for (const auto& [computing, partial] : inProgress) {
    if (computing == iface) return partial;
  }
  // type X[T any] interface{ X[*T] } embeds ever new instances, each one
  // level deeper; the checker rejects it, and here the nesting is cut off as
  // if the innermost embedded every type.
  static thread_local int embeddingDepth = 0;
  constexpr int kMaxEmbeddingDepth = 100;
  if (embeddingDepth >= kMaxEmbeddingDepth) return topTypeSet();
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(embeddingDepth);
  source::Arena& arena = derivedArena();
  auto* ts = arena.make<TypeSet>();
  inProgress.emplace_back(iface, ts);
  struct InProgressGuard {
    ~InProgressGuard() { inProgress.pop_back(); }
  } progressGuard;

  // Duplicates are the checker's to report; the first of each stays.
  MethodsById methods;
  auto addMethod = [&](Func* m) {
    if (methods.find(m) == nullptr) methods.add(m);
  };
  for (Func* m : iface->methods) addMethod(m);

  TermList terms = allTerms();
  bool comp = false;
  for (Type* typ : iface->embeddeds) {
    if (typ == nullptr || isTypeParam(typ)) continue;  // embedding a type parameter is an error
    Type* u = underlying(typ);
    TermList yterms;
    bool ycomp = false;
    if (auto* ei = as<Interface>(u)) {
      TypeSet* ets = typeSet(ei);
      ycomp = ets->comparable;
      for (Func* m : ets->methods) addMethod(m);
      yterms = termsOf(ets);
    } else if (auto* un = as<Union>(u)) {
      if (!unionTermList(un, &yterms)) continue;
    } else {
      if (!isValid(u)) continue;
      yterms.push_back(Term{false, typ});
    }
    intersectInto(terms, comp, yterms, ycomp);
  }
  ts->comparable = comp;
  if (!methods.methods().empty()) ts->methods = sortedMethods(methods.methods());
  if (isAll(terms)) {
    ts->allTypes = true;
  } else {
    ts->allTypes = false;
    ts->terms = arena.copy(std::span<const Term>(terms.data(), terms.size()));
  }
  if (ts->methods.size() > NameIndex::kMinimum) {
    // Indexed now, complete, so that lookups only ever read it.
    ts->methodIndex = std::make_unique<NameIndex>();
    ts->methodIndex->complete(ts->methods.size(), [ts](std::size_t k) { return ts->methods[k]->name; });
  }
  publish(iface->tset, ts);
  return ts;
}

std::span<Func*> allMethods(Interface* iface) { return typeSet(iface)->methods; }

Func* lookupMethod(TypeSet* ts, const Package* pkg, std::string_view name, bool foldCase, int* index) {
  if (name == "_") return nullptr;
  std::size_t start = 0;
  if (!foldCase && ts->methodIndex != nullptr) {  // made with every large set
    int first = ts->methodIndex->first(name, ts->methods.size(), [ts](std::size_t k) { return ts->methods[k]->name; });
    if (first < 0) return nullptr;
    // The first method of that name; another package's unexported method of
    // the same name may follow it, so the scan goes on from there.
    start = static_cast<std::size_t>(first);
  }
  for (std::size_t i = start; i < ts->methods.size(); ++i) {
    if (ts->methods[i]->sameId(pkg, name, foldCase)) {
      if (index != nullptr) *index = static_cast<int>(i);
      return ts->methods[i];
    }
  }
  return nullptr;
}

bool isComparableSet(TypeSet* ts) {
  if (ts->allTypes) return ts->comparable;
  if (ts->terms.empty()) return false;
  for (const Term& t : ts->terms) {
    if (!comparable(t.type, false)) return false;
  }
  return true;
}

bool termsInclude(TypeSet* ts, Type* t) {
  if (ts->allTypes) return true;
  for (const Term& x : ts->terms) {
    Type* u = x.tilde ? underlying(t) : t;
    if (identical(x.type, u)) return true;
  }
  return false;
}

bool termsSubsetOf(TypeSet* x, TypeSet* y) { return listSubsetOf(termsIn(x), termsIn(y)); }

bool termsEqual(TypeSet* x, TypeSet* y) {
  std::span<const Term> a = termsIn(x), b = termsIn(y);
  return listSubsetOf(a, b) && listSubsetOf(b, a);
}

bool unionTermsEqual(Union* x, Union* y) {
  TermList a, b;
  if (!unionTermList(x, &a) || !unionTermList(y, &b)) return false;
  return listSubsetOf(a, b) && listSubsetOf(b, a);
}

Interface* newLastingEmptyInterface() {
  auto* iface = new Interface;  // never freed: it lasts the process
  iface->complete = true;
  iface->tset = new TypeSet;    // every type, no methods
  return iface;
}

Interface* constraintInterface(TypeParam* tp) {
  static Interface* empty = newLastingEmptyInterface();
  Type* bound = tp->bound;
  if (bound == nullptr || isTypeParam(bound)) return empty;
  Type* u = underlying(bound);
  if (auto* i = as<Interface>(u)) return i;
  if (!isValid(u)) return empty;
  // A bare term constraint [P ~int] acts as interface{~int}.
  auto* wrapped = derivedArena().make<Interface>();
  Type* embeddeds[] = {bound};
  wrapped->embeddeds = derivedArena().copy(std::span<Type* const>(embeddeds));
  wrapped->implicit = true;
  wrapped->complete = true;
  tp->bound = wrapped;
  return wrapped;
}

std::span<Term> specificTerms(Type* t) {
  auto* tp = as<TypeParam>(unalias(t));
  if (tp == nullptr) return {};
  TypeSet* ts = typeSet(constraintInterface(tp));
  return ts->allTypes ? std::span<Term>() : ts->terms;
}

Type* commonUnderlying(Type* t) {
  if (!isTypeParam(t)) return underlying(t);
  std::span<Term> terms = specificTerms(t);
  if (terms.empty()) return nullptr;
  Type* cu = nullptr;
  for (const Term& term : terms) {
    Type* u = unalias(term.type);
    if (!term.tilde) u = underlying(u);
    if (cu == nullptr) {
      cu = u;
      continue;
    }
    auto* chu = as<Chan>(cu);
    auto* ch = as<Chan>(u);
    if (chu != nullptr && ch != nullptr) {
      if (!identical(chu->elem, ch->elem)) return nullptr;
      if (chu->dir == ch->dir) continue;
      if (chu->dir == ChanDir::SendRecv) {
        cu = u;  // keep the restricted direction
        continue;
      }
      if (ch->dir != ChanDir::SendRecv) return nullptr;  // conflicting directions
      continue;
    }
    if (!identical(cu, u)) return nullptr;
  }
  return cu;
}

}  // namespace golang::types
