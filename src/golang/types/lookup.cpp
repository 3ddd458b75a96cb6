// Field and method lookup through embedding, and missing methods.
#include "golang/types/lookup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "golang/types/instantiate.h"
#include "golang/types/package.h"
#include "golang/types/predicates.h"
#include "golang/types/shared_types.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// A lookup keeps its bookkeeping in lists on the stack (most lookups end at
// depth 0 or 1), and an embedded field path as steps that point at their
// parent: only the path of what is found becomes a vector.

// LocalList holds its first N entries in place and moves to the heap past
// them: a lookup's lists cost no allocation and no call to grow.
template <class T, std::size_t N>
class LocalList {
 public:
  LocalList() = default;
  LocalList(const LocalList&) = delete;
  LocalList& operator=(const LocalList&) = delete;

  void push_back(const T& value) {
    if (size_ == capacity_) grow();
    data_[size_++] = value;
  }
  void clear() { size_ = 0; }
  void shrink(std::size_t size) { size_ = size; }  // to at most size()
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  void grow() {
    auto bigger = std::make_unique<T[]>(2 * capacity_);
    std::copy(data_, data_ + size_, bigger.get());
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ *= 2;
  }

  T inPlace_[N];
  T* data_ = inPlace_;
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
  std::unique_ptr<T[]> heap_;
};

struct PathStep {
  int parent;  // the step before, or -1 at depth 0
  int index;   // the embedded field's index in its struct
};

struct EmbeddedType {
  Type* typ;
  int path;        // last step of the embedded field path, or -1 at depth 0
  bool indirect;   // a pointer indirection on the path
  bool multiples;  // typ appears several times at this depth
};

std::pair<Type*, bool> deref(Type* t) {
  if (auto* p = as<Pointer>(unalias(t))) return {p->elem != nullptr ? p->elem : invalidType(), true};
  return {t, false};
}

// pathTo is the embedded field indices from depth 0 to the last step, then i.
template <class Steps>
IndexPath pathTo(const Steps& steps, int last, int i) {
  std::size_t depth = 1;
  for (int s = last; s >= 0; s = steps[static_cast<std::size_t>(s)].parent) ++depth;
  IndexPath out(depth);
  out[--depth] = i;
  for (int s = last; s >= 0; s = steps[static_cast<std::size_t>(s)].parent) {
    out[--depth] = steps[static_cast<std::size_t>(s)].index;
  }
  return out;
}

// consolidateMultiples merges identical embedded types of one depth,
// marking them as found several times; list keeps the first of each.
template <class List>
void consolidateMultiples(List& list) {
  if (list.size() <= 1) return;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    bool found = false;
    for (std::size_t o = 0; o < kept; ++o) {
      if (list[o].typ == list[k].typ || identical(list[o].typ, list[k].typ)) {
        list[o].multiples = true;
        found = true;
        break;
      }
    }
    if (!found) list[kept++] = list[k];
  }
  list.shrink(kept);
}

// namedMethod finds a declared method of n (an instance method for instances).
Func* namedMethod(Named* n, const Package* pkg, std::string_view name, bool foldCase, int* index) {
  if (name == "_") return nullptr;
  const Package* own = n->obj != nullptr ? n->obj->pkg : nullptr;
  // A dependency's method index grows as it is searched.
  SharedTypesLock hold(own);
  // The files a partial package lacks may declare methods of its types; a
  // lookup by folded case could meet any of them.
  if (own != nullptr && own->partial != nullptr) {
    if (foldCase) {
      own->partial->observed = true;
    } else {
      own->partial->noteLookup(name, true);
    }
  }
  if (!samePackage(own, pkg) && !isExportedName(name) && !foldCase) return nullptr;
  std::size_t count = numMethods(n);
  Named* o = n->orig;
  if (!foldCase && count > NameIndex::kMinimum) {
    if (o->methodIndex == nullptr) o->methodIndex = std::make_unique<NameIndex>();
    int i = o->methodIndex->first(name, count, [o](std::size_t k) { return o->methods[k]->name; });
    if (i < 0) return nullptr;
    *index = i;
    return method(n, static_cast<std::size_t>(i));
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view mname = o->methods[i]->name;
    if (mname == name || (foldCase && equalFoldNames(mname, name))) {
      *index = static_cast<int>(i);
      return method(n, i);
    }
  }
  return nullptr;
}

LookupResult lookupImpl(Type* T, bool addressable, const Package* pkg, std::string_view name, bool foldCase) {
  LookupResult r;
  if (name == "_") return r;  // blank fields and methods are never found
  auto [typ, isPtr] = deref(T);
  if (isPtr && isInterface(typ)) return r;  // pointer to interface: no methods

  LocalList<EmbeddedType, 8> levels[2];
  LocalList<EmbeddedType, 8>* current = &levels[0];
  LocalList<EmbeddedType, 8>* next = &levels[1];
  LocalList<Named*, 8> seen;
  LocalList<PathStep, 8> steps;
  current->push_back({typ, -1, isPtr, false});
  std::uint64_t nameHash = 0;  // computed at the first struct with a field index
  auto found = [&](Object* obj, const EmbeddedType& e, int i) {
    r.index = pathTo(steps, e.path, i);
    if (r.obj != nullptr || e.multiples) {
      r.obj = nullptr;
      r.ambiguous = true;
      r.indirect = false;
      return false;  // collision
    }
    r.obj = obj;
    r.indirect = e.indirect;
    return true;
  };

  while (!current->empty()) {
    next->clear();
    for (const EmbeddedType& e : *current) {
      Type* t = e.typ;
      if (Named* named = asNamed(t)) {
        bool already = false;
        for (Named* s : seen) already = already || s == named || identical(s, named);
        if (already) continue;  // an embedding cycle, or met at a shallower depth
        seen.push_back(named);
        int i = -1;
        if (Func* m = namedMethod(named, pkg, name, foldCase, &i)) {
          if (!found(m, e, i)) return r;
          continue;  // a method hides fields and interface methods of the same type
        }
      }
      Type* u = underlying(t);
      if (auto* s = as<Struct>(u); s != nullptr && s->fieldIndex != nullptr && !foldCase) {
        // Many fields: the one named, if any, by the index; the fields to
        // look in below only if it is none (a match ends the search at this
        // depth, whatever the fields after it would have added).
        if (nameHash == 0) nameHash = NameIndex::hashOf(name);
        const int i = indexedField(s, name, nameHash);
        if (i >= 0 && s->fields[static_cast<std::size_t>(i)]->sameId(pkg, name, false)) {
          if (!found(s->fields[static_cast<std::size_t>(i)], e, i)) return r;
          continue;
        }
        if (r.obj != nullptr) continue;
        for (std::uint32_t k : s->embeddedFields) {
          Var* f = s->fields[k];
          auto [ft, fptr] = deref(f->type());
          steps.push_back({e.path, static_cast<int>(k)});
          next->push_back({ft, static_cast<int>(steps.size() - 1), e.indirect || fptr, e.multiples});
        }
      } else if (auto* s = as<Struct>(u)) {
        for (std::size_t i = 0; i < s->fields.size(); ++i) {
          Var* f = s->fields[i];
          if (f->sameId(pkg, name, foldCase)) {
            if (!found(f, e, static_cast<int>(i))) return r;
            continue;
          }
          if (r.obj == nullptr && f->embedded) {
            auto [ft, fptr] = deref(f->type());
            steps.push_back({e.path, static_cast<int>(i)});
            next->push_back({ft, static_cast<int>(steps.size() - 1), e.indirect || fptr, e.multiples});
          }
        }
      } else if (auto* iface = as<Interface>(u)) {
        int i = -1;
        if (Func* m = lookupMethod(typeSet(iface), pkg, name, foldCase, &i)) {
          if (!found(m, e, i)) return r;
        }
      }
    }
    if (r.obj != nullptr) {
      if (auto* f = as<Func>(r.obj); f != nullptr && hasPtrRecv(f) && !r.indirect && !addressable) {
        return LookupResult{nullptr, {}, true, false};  // pointer receiver required
      }
      return r;
    }
    consolidateMultiples(*next);
    std::swap(current, next);
  }
  return LookupResult{};
}

bool hasInvalidEmbeddedFields(Type* T, std::vector<Struct*>& seen) {
  Type* t = T;
  if (auto* p = as<Pointer>(underlying(T)); p != nullptr && isa<Struct>(underlying(p->elem))) t = p->elem;
  auto* s = as<Struct>(underlying(t));
  if (s == nullptr) return false;
  for (Struct* x : seen) {
    if (x == s) return false;
  }
  seen.push_back(s);
  for (Var* f : s->fields) {
    if (f->embedded && (!isValid(f->type()) || hasInvalidEmbeddedFields(f->type(), seen))) return true;
  }
  return false;
}

}  // namespace

bool hasPtrRecv(Func* f) {
  if (auto* sig = as<Signature>(f->typeSoFar()); sig != nullptr && sig->recv != nullptr && sig->recv->typ != nullptr) {
    return isa<Pointer>(unalias(sig->recv->typ));
  }
  return f->hasPtrRecv;
}

LookupResult lookupFieldOrMethod(Type* T, bool addressable, Package* pkg, std::string_view name, bool foldCase) {
  if (T == nullptr) return {};
  // A defined pointer type (type P *S) has the fields of S but no methods.
  if (Named* n = asNamed(T)) {
    if (auto* p = as<Pointer>(underlying(n))) {
      LookupResult r = lookupImpl(p, false, pkg, name, foldCase);
      if (isa<Func>(r.obj)) return {};
      return r;
    }
  }
  return lookupImpl(T, addressable, pkg, name, foldCase);
}

MissingMethodResult findMissingMethod(Type* V, Interface* T, bool isStatic, bool (*equivalent)(Type*, Type*)) {
  if (equivalent == nullptr) equivalent = identical;
  MissingMethodResult res;
  std::span<Func*> methods = typeSet(T)->methods;
  if (methods.empty()) return res;
  if (auto* vi = as<Interface>(underlying(V))) {
    TypeSet* vs = typeSet(vi);
    for (Func* m : methods) {
      Func* f = lookupMethod(vs, m->pkg, m->name, false, nullptr);
      if (f == nullptr) {
        if (!isStatic) continue;
        return {m, nullptr, MissingReason::NotFound};
      }
      if (!equivalent(f->type(), m->type())) return {m, f, MissingReason::WrongSig};
    }
    return res;
  }
  for (Func* m : methods) {
    LookupResult r = lookupImpl(V, false, m->pkg, m->name, false);
    if (r.obj == nullptr) {
      if (r.ambiguous) return {m, nullptr, MissingReason::AmbigSel};
      if (r.indirect) return {m, nullptr, MissingReason::PtrRecv};
      LookupResult folded = lookupImpl(V, false, m->pkg, m->name, true);
      if (auto* f = as<Func>(folded.obj)) {
        return {m, f, f->name == m->name ? MissingReason::Unexported : MissingReason::WrongName};
      }
      return {m, nullptr, MissingReason::NotFound};
    }
    auto* f = as<Func>(r.obj);
    if (f == nullptr) return {m, nullptr, MissingReason::Field};
    if (!equivalent(f->type(), m->type())) return {m, f, MissingReason::WrongSig};
  }
  return res;
}

Func* missingMethod(Type* V, Interface* T, bool isStatic, bool* wrongType) {
  MissingMethodResult r = findMissingMethod(V, T, isStatic);
  if (wrongType != nullptr) *wrongType = r.wrongType();
  return r.method;
}

bool hasAllMethods(Type* V, Interface* T, bool isStatic) {
  if (!isValid(V)) return true;  // nothing is known about V
  // A defined type, or a pointer to one, remembers the interfaces it was
  // found to satisfy. Only a static success is kept: it holds for every
  // later question, static or not.
  bool viaPointer = false;
  Named* named = as<Named>(V);
  if (auto* p = as<Pointer>(V)) {
    named = as<Named>(p->elem);
    viaPointer = true;
  }
  if (named != nullptr && (named->isInstance() || !named->typeParams.empty())) named = nullptr;
  // The universe's error outlives every program, and the interfaces it
  // would remember do not: a later program's may come at the same address.
  if (named != nullptr && named->obj != nullptr && named->obj->pkg == nullptr) named = nullptr;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(T) | (viaPointer ? 1u : 0u);
  if (named != nullptr) {
    SharedTypesLock hold;
    if (std::find(named->satisfies.begin(), named->satisfies.end(), key) != named->satisfies.end()) return true;
  }
  if (missingMethod(V, T, isStatic, nullptr) == nullptr) {
    constexpr std::size_t remembered = 32;  // a bound keeps the scan short
    if (isStatic && named != nullptr) {
      SharedTypesLock hold;
      if (named->satisfies.size() < remembered) named->satisfies.push_back(key);
    }
    return true;
  }
  return hasInvalidEmbeddedFields(V);
}

bool hasInvalidEmbeddedFields(Type* T) {
  std::vector<Struct*> seen;
  return hasInvalidEmbeddedFields(T, seen);
}

}  // namespace golang::types
