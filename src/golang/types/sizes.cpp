#include "golang/types/sizes.h"

#include <algorithm>

#include "golang/types/object.h"
#include "golang/types/package.h"

namespace golang::types {

namespace {

struct GcArch {
  std::string_view name;
  std::int64_t wordSize;
  std::int64_t maxAlign;
};

// The architectures gc knows, with its word size and maximum alignment.
constexpr GcArch kGcArchs[] = {
    {"386", 4, 4},      {"amd64", 8, 8},    {"amd64p32", 4, 8}, {"arm", 4, 4},
    {"arm64", 8, 8},    {"loong64", 8, 8},  {"mips", 4, 4},     {"mipsle", 4, 4},
    {"mips64", 8, 8},   {"mips64le", 8, 8}, {"ppc64", 8, 8},    {"ppc64le", 8, 8},
    {"riscv64", 8, 8},  {"s390x", 8, 8},    {"sparc64", 8, 8},  {"wasm", 8, 8},
};

constexpr std::int64_t kNoSize = -1;

// Sizes of the fixed-size basic types; 0 for the word-sized rest.
std::int64_t basicSize(BasicKind k) {
  switch (k) {
    case BasicKind::Bool:
    case BasicKind::Int8:
    case BasicKind::Uint8:
      return 1;
    case BasicKind::Int16:
    case BasicKind::Uint16:
      return 2;
    case BasicKind::Int32:
    case BasicKind::Uint32:
    case BasicKind::Float32:
      return 4;
    case BasicKind::Int64:
    case BasicKind::Uint64:
    case BasicKind::Float64:
    case BasicKind::Complex64:
      return 8;
    case BasicKind::Complex128:
      return 16;
    default:
      return 0;
  }
}

// alignUp rounds x up to a multiple of a; kNoSize when that overflows.
std::int64_t alignUp(std::int64_t x, std::int64_t a) {
  std::int64_t y = 0;
  if (__builtin_add_overflow(x, a - 1, &y)) return kNoSize;
  return y - y % a;
}

// The runtime's marker for 64-bit alignment on 32-bit platforms.
bool isSyncAtomicAlign64(Type* t) {
  Named* named = asNamed(t);
  if (named == nullptr || named->obj == nullptr) return false;
  const TypeName* obj = named->obj;
  return obj->name == "align64" && obj->pkg != nullptr &&
         (obj->pkg->path == "sync/atomic" || obj->pkg->path == "internal/runtime/atomic");
}

bool isComplex(Type* u) {
  const Basic* b = as<Basic>(u);
  return b != nullptr && (b->info & IsComplex) != 0;
}

// Remembers that a type is being measured for the length of one call.
class InProgress {
 public:
  InProgress(std::unordered_set<const Type*>& set, const Type* t) : set_(set), t_(t) {
    entered_ = set_.insert(t_).second;
  }
  ~InProgress() {
    if (entered_) set_.erase(t_);
  }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
  bool cycle() const { return !entered_; }

 private:
  std::unordered_set<const Type*>& set_;
  const Type* t_;
  bool entered_ = false;
};

}  // namespace

std::optional<Sizes> Sizes::forArch(std::string_view goarch) {
  for (const GcArch& a : kGcArchs) {
    if (a.name == goarch) return Sizes(a.wordSize, a.maxAlign);
  }
  return std::nullopt;
}

Sizes Sizes::forTarget(std::string_view goarch) {
  if (auto s = forArch(goarch.empty() ? hostArch() : goarch)) return *s;
  return *forArch("amd64");
}

std::string_view Sizes::hostArch() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__i386__)
  return "386";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__arm__)
  return "arm";
#elif defined(__loongarch64)
  return "loong64";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return "ppc64le";
#elif defined(__powerpc64__)
  return "ppc64";
#elif defined(__mips64) && defined(__MIPSEL__)
  return "mips64le";
#elif defined(__mips64)
  return "mips64";
#elif defined(__mips__) && defined(__MIPSEL__)
  return "mipsle";
#elif defined(__mips__)
  return "mips";
#elif defined(__wasm__)
  return "wasm";
#else
  return "amd64";
#endif
}

std::int64_t Sizes::sizeOf(Type* t) {
  if (t == nullptr) return kNoSize;
  auto found = sizes_.find(t);
  if (found != sizes_.end()) return found->second;
  InProgress guard(sizing_, t);
  if (guard.cycle()) return kNoSize;
  std::int64_t size = computeSize(t);
  sizes_.emplace(t, size);
  return size;
}

std::int64_t Sizes::alignOf(Type* t) {
  if (t == nullptr) return 1;
  auto found = aligns_.find(t);
  if (found != aligns_.end()) return found->second;
  InProgress guard(aligning_, t);
  if (guard.cycle()) return 1;
  std::int64_t align = computeAlign(t);
  aligns_.emplace(t, align);
  return align;
}

std::vector<std::int64_t> Sizes::offsetsOf(const Struct* s) {
  std::vector<std::int64_t> offsets;
  offsets.reserve(s->fields.size());
  std::int64_t offs = 0;
  for (Var* f : s->fields) {
    if (offs < 0) {  // every later field is out of range too
      offsets.push_back(kNoSize);
      continue;
    }
    Type* ft = f->type();
    offs = alignUp(offs, alignOf(ft));
    offsets.push_back(offs);
    std::int64_t d = sizeOf(ft);
    if (d < 0 || offs < 0 || __builtin_add_overflow(offs, d, &offs)) offs = kNoSize;
  }
  return offsets;
}

std::int64_t Sizes::computeSize(Type* t) {
  if (isa<TypeParam>(unalias(t))) return kNoSize;  // sizes vary with the type argument
  Type* u = underlying(t);
  if (u == nullptr) return wordSize_;
  switch (u->kind) {
    case TypeKind::Basic: {
      const auto* b = static_cast<const Basic*>(u);
      if (std::int64_t n = basicSize(b->basicKind); n > 0) return n;
      if (b->basicKind == BasicKind::String) return wordSize_ * 2;
      return wordSize_;
    }
    case TypeKind::Array: {
      const auto* a = static_cast<const Array*>(u);
      if (a->len <= 0) return 0;
      std::int64_t elem = sizeOf(a->elem);
      if (elem <= 0) return elem;  // too large, or zero-size elements
      std::int64_t total = 0;
      if (__builtin_mul_overflow(elem, a->len, &total)) return kNoSize;
      return total;
    }
    case TypeKind::Slice:
      return wordSize_ * 3;
    case TypeKind::Struct: {
      const auto* s = static_cast<const Struct*>(u);
      if (s->fields.empty()) return 0;
      std::vector<std::int64_t> offsets = offsetsOf(s);
      std::int64_t offs = offsets.back();
      std::int64_t size = sizeOf(s->fields.back()->type());
      if (offs < 0 || size < 0) return kNoSize;
      // A final zero-size field gets a byte, so that its address stays
      // inside the struct.
      if (offs > 0 && size == 0) size = 1;
      std::int64_t end = 0;
      if (__builtin_add_overflow(offs, size, &end)) return kNoSize;
      return alignUp(end, alignOf(t));
    }
    case TypeKind::Interface:
      return wordSize_ * 2;
    case TypeKind::TypeParam:
    case TypeKind::Union:
      return kNoSize;
    default:
      return wordSize_;  // pointers, maps, channels, functions
  }
}

std::int64_t Sizes::computeAlign(Type* t) {
  if (isa<TypeParam>(unalias(t))) return 1;
  Type* u = underlying(t);
  if (u == nullptr) return 1;
  switch (u->kind) {
    case TypeKind::Array:
      return alignOf(static_cast<const Array*>(u)->elem);
    case TypeKind::Struct: {
      const auto* s = static_cast<const Struct*>(u);
      if (s->fields.empty() && isSyncAtomicAlign64(t)) return 8;
      std::int64_t max = 1;
      for (Var* f : s->fields) max = std::max(max, alignOf(f->type()));
      return max;
    }
    case TypeKind::Slice:
    case TypeKind::Interface:
      return wordSize_;
    case TypeKind::Basic:
      if ((static_cast<const Basic*>(u)->info & IsString) != 0) return wordSize_;
      break;
    case TypeKind::TypeParam:
    case TypeKind::Union:
      return 1;
    default:
      break;
  }
  std::int64_t a = sizeOf(t);
  if (a < 1) return 1;
  if (isComplex(u)) a /= 2;  // complex numbers align like [2]float
  return std::min(a, maxAlign_);
}

}  // namespace golang::types
