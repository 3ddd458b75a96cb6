// The canonical text of types, as the toolchain's TypeString(t, nil) prints it.
#include "golang/types/typestring.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "golang/types/constant.h"
#include "golang/types/object.h"
#include "golang/types/package.h"
#include "golang/types/scope.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// Renders a type as text by recursive descent, appending to a string the caller supplies. Nested
// types go back through TypeWriter::type, which writes a marker for a null or for a type that is
// already being written, and otherwise keeps the type on a path while write prints it by kind. The
// name of the kind inside a cycle marker comes from goTypeName. Parameter lists, type parameter
// lists and interface bodies have helpers that call type again for their parts. The path belongs
// to one writer, so the free functions at the end make a new one for each call.
const char* goTypeName(TypeKind k) {
  switch (k) {
    case TypeKind::Basic: return "*types.Basic";
    case TypeKind::Pointer: return "*types.Pointer";
    case TypeKind::Slice: return "*types.Slice";
    case TypeKind::Array: return "*types.Array";
    case TypeKind::Map: return "*types.Map";
    case TypeKind::Chan: return "*types.Chan";
    case TypeKind::Struct: return "*types.Struct";
    case TypeKind::Tuple: return "*types.Tuple";
    case TypeKind::Signature: return "*types.Signature";
    case TypeKind::Interface: return "*types.Interface";
    case TypeKind::Union: return "*types.Union";
    case TypeKind::Named: return "*types.Named";
    case TypeKind::TypeParam: return "*types.TypeParam";
    case TypeKind::Alias: return "*types.Alias";
  }
  return "?";
}

class TypeWriter {
 public:
  explicit TypeWriter(std::string& out) : out_(out) {}

  // The path holds only the types around the current one, so enter and leave must stay paired
  // around write. A type used twice side by side, as in func(T, T), is printed both times; only
  // one nested inside itself is cut off.
  void type(Type* t) {
    if (t == nullptr) {
      error("nil");
      return;
    }
    // A slice whose element is the slice itself writes "[]", comes back here for the element and
    // ends as []<cycle to *types.Slice>.
    if (isSeen(t)) {
      error(std::string("cycle to ") + goTypeName(t->kind));
      return;
    }
    enter(t);
    write(t);
    leave();
  }

  // Starts at the type parameters or the opening parenthesis, so the caller puts "func" or a
  // method name in front. A single unnamed result goes bare, as in (x int) string; a named one or
  // several are parenthesised, as in (x int) (n int, err error).
  void signature(Signature* sig) {
    if (!sig->typeParams.empty()) typeParamList(sig->typeParams);
    tuple(sig->params, sig->variadic);
    std::size_t n = sig->results != nullptr ? sig->results->size() : 0;
    if (n == 0) return;
    out_ += ' ';
    if (n == 1 && sig->results->at(0)->name.empty()) {
      type(sig->results->at(0)->type());
      return;
    }
    tuple(sig->results, false);
  }

 private:
  // sep writes ',' or ';' followed by a blank, as the toolchain does.
  void sep(char c) {
    out_ += c;
    out_ += ' ';
  }
  // The types being written, innermost last. A short path is scanned; a
  // deep one (types nested thousands of levels) is indexed, so that writing
  // stays linear in the size of the type.
  static constexpr std::size_t kScannedPath = 32;
  // The index is either empty or holds the same types as seen_, so its being empty tells which of
  // the two to ask.
  bool isSeen(Type* t) const {
    if (!seenIndex_.empty()) return seenIndex_.count(t) != 0;
    return std::find(seen_.begin(), seen_.end(), t) != seen_.end();
  }
  void enter(Type* t) {
    seen_.push_back(t);
    if (!seenIndex_.empty()) {
      seenIndex_.insert(t);
    } else if (seen_.size() > kScannedPath) {
      // The 33rd type on the path copies the whole path into the index, which then stays in use
      // until the path has unwound completely.
      seenIndex_.insert(seen_.begin(), seen_.end());
    }
  }
  void leave() {
    // Erasing by value cannot drop an outer entry, because type never enters a type that is
    // already on the path. The erase comes first since the key is read from seen_.
    if (!seenIndex_.empty()) seenIndex_.erase(seen_.back());
    seen_.pop_back();
  }

  void error(const std::string& msg) {
    out_ += '<';
    out_ += msg;
    out_ += '>';
  }

  void typeName(TypeName* obj) {
    if (obj == nullptr) {
      error("nil type name");
      return;
    }
    // Objects without a package, or with an empty package path, are written as the bare name with
    // no leading dot.
    if (obj->pkg != nullptr && !obj->pkg->path.empty()) {
      out_ += obj->pkg->path;
      out_ += '.';
    }
    out_ += obj->name;
  }

  void typeList(std::span<Type*> list) {
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) sep(',');
      type(list[i]);
    }
    out_ += ']';
  }

  // typeParamList writes [P, Q C1, R C2]: a constraint is written once for
  // each run of parameters that share it.
  void typeParamList(std::span<TypeParam*> list) {
    out_ += '[';
    // The constraint is held back in prev until a parameter with a different one follows or the
    // list ends. With P and Q bound by one any and R by C, the loop writes P, then Q, then " any"
    // before R, and the tail adds " C": [P, Q any, R C]. Bounds are compared by pointer, so equal
    // constraints built separately are written separately.
    Type* prev = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
      TypeParam* tp = list[i];
      if (tp == nullptr) {
        error("nil type parameter");
        continue;
      }
      if (i > 0) {
        if (tp->bound != prev) {
          out_ += ' ';
          type(prev);
        }
        sep(',');
      }
      prev = tp->bound;
      type(tp);
    }
    if (prev != nullptr) {
      out_ += ' ';
      type(prev);
    }
    out_ += ']';
  }

  void tuple(Tuple* t, bool variadic) {
    out_ += '(';
    // A null tuple is written as an empty pair of parentheses.
    if (t != nullptr) {
      for (std::size_t i = 0; i < t->size(); ++i) {
        Var* v = t->at(i);
        if (i > 0) sep(',');
        if (!v->name.empty()) {
          out_ += v->name;
          out_ += ' ';
        }
        Type* typ = v->type();
        if (variadic && i + 1 == t->size()) {
          // A variadic last parameter is normally held as a slice, and its element follows the
          // dots: xs of type []int is written xs ...int.
          if (auto* s = as<Slice>(typ)) {
            out_ += "...";
            type(s->elem);
          } else {  // append([]byte, string...) and friends
            type(typ);
            out_ += "...";
          }
        } else {
          type(typ);
        }
      }
    }
    out_ += ')';
  }

  // Expects a non-null type that type has already entered. Components go through type rather than
  // straight back here, since that is where nulls and cycles are caught.
  void write(Type* t) {
    switch (t->kind) {
      case TypeKind::Basic: {
        auto* b = static_cast<Basic*>(t);
        if (b->basicKind == BasicKind::UnsafePointer) {
          out_ += "unsafe.";  // the one exported basic type lives in package unsafe
        }
        out_ += b->name;
        return;
      }
      case TypeKind::Array: {
        auto* a = static_cast<Array*>(t);
        out_ += '[';
        out_ += std::to_string(a->len);
        out_ += ']';
        type(a->elem);
        return;
      }
      case TypeKind::Slice:
        out_ += "[]";
        type(static_cast<Slice*>(t)->elem);
        return;
      case TypeKind::Struct: {
        auto* s = static_cast<Struct*>(t);
        out_ += "struct{";
        for (std::size_t i = 0; i < s->fields.size(); ++i) {
          if (i > 0) sep(';');
          Var* f = s->fields[i];
          // An embedded field is written as its type alone, as it would be declared.
          if (!f->embedded) {
            out_ += f->name;
            out_ += ' ';
          }
          type(f->type());
          if (std::string_view tag = s->tag(i); !tag.empty()) {
            out_ += ' ';
            out_ += constant::quoteString(tag);
          }
        }
        out_ += '}';
        return;
      }
      case TypeKind::Pointer:
        out_ += '*';
        type(static_cast<Pointer*>(t)->elem);
        return;
      case TypeKind::Tuple:
        tuple(static_cast<Tuple*>(t), false);
        return;
      case TypeKind::Signature:
        out_ += "func";
        signature(static_cast<Signature*>(t));
        return;
      case TypeKind::Union: {
        auto* u = static_cast<Union*>(t);
        if (u->terms.empty()) {
          error("empty union");
          return;
        }
        for (std::size_t i = 0; i < u->terms.size(); ++i) {
          if (i > 0) out_ += " | ";
          if (u->terms[i].tilde) out_ += '~';
          type(u->terms[i].type);
        }
        return;
      }
      case TypeKind::Interface:
        interface(static_cast<Interface*>(t));
        return;
      case TypeKind::Map: {
        auto* m = static_cast<Map*>(t);
        out_ += "map[";
        type(m->key);
        out_ += ']';
        type(m->elem);
        return;
      }
      case TypeKind::Chan: {
        auto* c = static_cast<Chan*>(t);
        bool parens = false;
        switch (c->dir) {
          case ChanDir::SendRecv: {
            out_ += "chan ";
            auto* inner = as<Chan>(c->elem);
            // Without the parentheses the text would read as chan<- (chan T), because the arrow
            // binds to the leftmost chan.
            parens = inner != nullptr && inner->dir == ChanDir::RecvOnly;  // chan (<-chan T)
            break;
          }
          case ChanDir::SendOnly:
            out_ += "chan<- ";
            break;
          case ChanDir::RecvOnly:
            out_ += "<-chan ";
            break;
        }
        if (parens) out_ += '(';
        type(c->elem);
        if (parens) out_ += ')';
        return;
      }
      case TypeKind::Named: {
        auto* n = static_cast<Named*>(t);
        typeName(n->obj);
        // Arguments win over parameters: an instance prints as List[int], the generic type itself
        // as List[T any]. The underlying type is not visited, so type Node struct{ next *Node }
        // prints as a name and does not run into a cycle.
        if (!n->typeArgs.empty()) {
          typeList(n->typeArgs);
        } else if (!n->isInstance()) {
          if (std::span<TypeParam*> tparams = typeParamsOf(n); !tparams.empty()) typeParamList(tparams);
        }
        return;
      }
      case TypeKind::TypeParam: {
        auto* tp = static_cast<TypeParam*>(t);
        if (tp->obj == nullptr) {
          error("unnamed type parameter");
          return;
        }
        // The constraint is left to typeParamList, so one that mentions its own parameter, as in
        // [P interface{ Less(P) bool }], ends at the name.
        out_ += tp->obj->name;
        // A type parameter named like a predeclared object is marked so.
        if (universe()->lookup(tp->obj->name) != nullptr) out_ += "/* type parameter */";
        return;
      }
      case TypeKind::Alias: {
        auto* a = static_cast<Alias*>(t);
        // The alias is named, not replaced by the type it stands for.
        typeName(a->obj);
        if (!a->typeArgs.empty()) {
          typeList(a->typeArgs);
        } else if (!a->typeParams.empty()) {
          typeParamList(a->typeParams);
        }
        return;
      }
    }
  }

  void interface(Interface* t) {
    // Compared by identity: only the predeclared interface becomes "any", while a separately built
    // empty interface prints as interface{}.
    if (t == universeAnyInterface()) {
      out_ += "any";
      return;
    }
    if (t == as<Named>(universeComparable())->underlyingType) {
      out_ += "interface{comparable}";
      return;
    }
    if (t->implicit) {
      // An implicit interface wraps a bare constraint, so printing its one embedded type turns the
      // wrapper of ~int back into ~int.
      if (t->methods.empty() && t->embeddeds.size() == 1) {
        type(t->embeddeds[0]);
        return;
      }
      out_ += "/* implicit */ ";  // malformed implicit interface
    }
    out_ += "interface{";
    bool first = true;
    // Explicit methods print in canonical order whatever order they were declared in.
    std::vector<Func*> methods(t->methods.begin(), t->methods.end());
    // The sort runs on a copy, so printing does not reorder the interface's own method list.
    std::stable_sort(methods.begin(), methods.end(), [](Func* a, Func* b) { return compareObjects(a, b) < 0; });
    for (Func* m : methods) {
      if (!first) sep(';');
      first = false;
      out_ += m->name;
      if (auto* sig = as<Signature>(m->type())) {
        // Written through signature, not type, so that a method reads Close() error without
        // "func".
        signature(sig);
      } else {
        error("invalid method");
      }
    }
    for (Type* e : t->embeddeds) {
      // The flag carries over from the method loop, which puts a separator between the last method
      // and the first embedded type.
      if (!first) sep(';');
      first = false;
      type(e);
    }
    out_ += '}';
  }

  std::string& out_;
  std::vector<Type*> seen_;
  std::unordered_set<Type*> seenIndex_;
};

}  // namespace

std::string typeString(Type* t) {
  std::string out;
  writeType(out, t);
  return out;
}

void writeType(std::string& out, Type* t) { TypeWriter(out).type(t); }

// The signature itself is not put on the path here; only the types inside it are.
void writeSignature(std::string& out, Signature* sig) { TypeWriter(out).signature(sig); }

}  // namespace golang::types
