// Objects: lazy types, exported names, identity of names.
#include "golang/types/object.h"

#include <utf8proc.h>

#include <atomic>

#include "golang/types/package.h"
#include "golang/types/scope.h"
#include "golang/types/shared_types.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// resolvable: declared at package level (or a method), so the package's
// checker can complete it on demand. The parent is read atomically: once a
// package's bodies are checked, the objects of its local scopes (parameters
// of its functions among them, which importers see) get a stand-in parent
// while importers may be asking (Checker::dropScratch); it is never the
// package scope, before or after.
bool resolvable(const Object* obj) {
  if (obj->pkg == nullptr || obj->pkg->resolver == nullptr) return false;
  const Scope* parent = std::atomic_ref<Scope*>(const_cast<Object*>(obj)->parent).load(std::memory_order_relaxed);
  if (parent == obj->pkg->scope) return true;
  return obj->kind == ObjectKind::Func && parent == nullptr;
}

}  // namespace

bool Object::sharedUnderLock() {
  // The thread's own package, and declarations complete (black), need no
  // lock: the first only this thread writes, the second nobody any more.
  // Objects that are not package-level are complete with the scope or
  // type that holds them, and that was reached through one or the other.
  return shared_types::active.load(std::memory_order_relaxed) != 0 && pkg != shared_types::ownPackage &&
         resolvable(this) && std::atomic_ref<Color>(color).load(std::memory_order_acquire) != Color::Black;
}

Type* Object::typeCompleting() {
  if (sharedUnderLock()) [[unlikely]] {
    SharedTypesLock hold;
    if (typ == nullptr && color != Color::Black) pkg->resolver->resolveObject(this);
  } else if (typ == nullptr && color != Color::Black && resolvable(this)) {
    pkg->resolver->resolveObject(this);
  }
  return typ != nullptr ? typ : invalidType();
}

Type* Object::typeSoFar() {
  if (!sharedUnderLock()) return typ;
  SharedTypesLock hold;
  return typ;
}

bool isExportedName(std::string_view name) {
  if (name.empty()) return false;
  auto c = static_cast<unsigned char>(name[0]);
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  utf8proc_int32_t rune = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
                            static_cast<utf8proc_ssize_t>(name.size()), &rune);
  // Malformed UTF-8 counts as unexported.
  if (n < 0) return false;
  return utf8proc_category(rune) == UTF8PROC_CATEGORY_LU;
}

bool Object::exported() const { return isExportedName(name); }

bool samePackage(const Package* a, const Package* b) {
  if (a == nullptr || b == nullptr) return a == b;
  // Two Package objects with one path are the same package.
  return a == b || a->path == b->path;
}

bool Object::sameId(const Package* p, std::string_view n, bool foldCase) const {
  if (foldCase && equalFoldNames(name, n)) return true;
  if (!NameIndex::sameName(name, n)) return false;
  if (exported()) return true;
  return samePackage(pkg, p);
}

bool equalFoldNames(std::string_view a, std::string_view b) {
  // Simple case folding rune by rune, as strings.EqualFold does.
  auto next = [](std::string_view s, std::size_t& i) -> utf8proc_int32_t {
    utf8proc_int32_t r = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                              static_cast<utf8proc_ssize_t>(s.size() - i), &r);
    if (n <= 0) {
      // Stepping over one bad byte keeps the loop moving. Bad bytes all read as U+FFFD, so "\xff"
      // equals "\xfe".
      i += 1;
      return 0xFFFD;
    }
    i += static_cast<std::size_t>(n);
    return r;
  };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    auto x = next(a, i), y = next(b, j);
    if (x == y) continue;
    // One shared mapping is enough: final and medial sigma differ in lower case but share the
    // capital.
    if (utf8proc_tolower(x) != utf8proc_tolower(y) && utf8proc_toupper(x) != utf8proc_toupper(y)) return false;
  }
  // Both must be used up: "ab" against "abc" stops with i = j = 2 and fails on b.
  return i == a.size() && j == b.size();
}

int compareObjects(const Object* a, const Object* b) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return +1;
  bool ea = a->exported(), eb = b->exported();
  if (ea != eb) return ea ? -1 : +1;
  if (a->name != b->name) return a->name < b->name ? -1 : +1;
  // Exported objects of equal name tie even across packages, matching sameId.
  if (!ea) {
    std::string_view pa = a->pkg != nullptr ? a->pkg->path : std::string_view();
    std::string_view pb = b->pkg != nullptr ? b->pkg->path : std::string_view();
    if (pa != pb) return pa < pb ? -1 : +1;
  }
  return 0;
}

bool TypeName::isAlias() {
  Type* t = type();
  switch (t->kind) {
    case TypeKind::Basic: {
      auto* b = static_cast<Basic*>(t);
      // Must precede the next test, which takes a Basic type under any other package's name for an
      // alias.
      if (pkg != nullptr && pkg == unsafePackage()) return false;
      return pkg != nullptr || b->name != name || b == universeByte() || b == universeRune();
    }
    case TypeKind::Named:
      // For type A = B with B a defined type, A's type is the Named whose obj is B, so A is an
      // alias and B is not.
      return this != static_cast<Named*>(t)->obj;
    case TypeKind::TypeParam:
      return this != static_cast<TypeParam*>(t)->obj;
    default:
      return true;
  }
}

}  // namespace golang::types
