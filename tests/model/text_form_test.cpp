// The text renderings (String) of every record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "example_model.h"

namespace parser {
namespace {

// Takes the name as a std::string: assigning a short literal to Name here
// trips g++ 12's -Wrestrict false positive.
template <class T>
T* named(golang::source::Arena& arena, std::string name) {
  // Works for any record with a Name member. The object comes from the arena, so callers don't
  // delete it and must not use it after the arena is gone.
  T* e = arena.make<T>();
  e->Name = std::move(name);
  return e;
}

// Pins the order of the fields and shows that a dependency prints only its target's name, not the
// whole target, and that empty lists print as [].
TEST(TextForm, FunctionExample) {
  ExampleModel example;
  EXPECT_EQ(example.mainFunction->String(),
            R"(Function{Name: "main", ID: 2, Line: 5, Dependencies: [Dependency{Type: "READ", To: "limit", Line: 6}], )"
            R"(ReceiverType: "", Parameters: [], ReturnTypes: [], TypeParameters: [], NumberOfParameters: 0})");
  // Through the interface, the same text.
  ProgrammingElement* e = example.mainFunction;
  // The call through the base pointer must reach Function's own rendering, which is what the
  // nested Children lists need as well.
  EXPECT_EQ(e->String(), example.mainFunction->String());
}

TEST(TextForm, Records) {
  golang::source::Arena arena;
  auto variable = [&](std::int64_t id, std::string name, std::string type) {
    auto* v = arena.make<Variable>();
    v->Id = id;
    v->Name = std::move(name);
    v->LineNumber = id + 10;
    v->Type = std::move(type);
    return v;
  };
  // Shared by several cases, as a dependency target, where only its name is printed, and as a
  // child, where it is printed in full. Its id and line are left unset and show as 0.
  auto* limit = arena.make<Constant>();
  limit->Name = "limit";

  struct Case {
    const char* what;
    // Builds its record only when called in the loop at the end. The lambdas capture by reference,
    // which works because the loop runs while arena, variable and limit are still in scope.
    std::function<std::string()> render;
    const char* want;
  } cases[] = {
      {"variable quotes its type",
       [&] { return variable(1, "m", "map[string]int")->String(); },
       R"(Variable{Name: "m", ID: 1, Line: 11, Dependencies: [], Children: [], Type: "map[string]int"})"},
      {"type alias prints its type bare, then children",
       [&] {
         // The type text goes out without quotes here, unlike a Variable's, so map[string]int
         // appears bare.
         auto* t = named<TypeAlias>(arena, "M");
         t->Type = "map[string]int";
         t->TypeParameters = {"K"};  // not printed
         // A null child is kept in the list and renders as <nil> instead of being dropped or
         // dereferenced.
         t->AddChild(nullptr);
         return t->String();
       },
       R"(TypeAlias{Name: "M", ID: 0, Line: 0, Type: map[string]int, Dependencies: [], Children: [<nil>]})"},
      {"function parameters unquoted, single spaces",
       [&] {
         auto* f = arena.make<Function>();
         f->Name = "Write";
         f->ReceiverType = "*File";
         // List entries are joined by one space without quotes or commas, so these two give [int
         // []byte].
         f->Parameters = {"int", "[]byte"};
         f->ReturnTypes = {"int", "error"};
         f->NumberOfParameters = 2;
         // A Function accepts children, but its text has no Children part, so the expected string
         // must not mention limit.
         f->AddChild(limit);  // not printed
         return f->String();
       },
       R"(Function{Name: "Write", ID: 0, Line: 0, Dependencies: [], ReceiverType: "*File", Parameters: [int []byte], )"
       R"(ReturnTypes: [int error], TypeParameters: [], NumberOfParameters: 2})"},
      {"struct renders its fields in full",
       [&] {
         auto* s = named<Struct>(arena, "P");
         s->Id = 3;
         s->AddChild(variable(4, "X", "int"));
         s->AddChild(variable(5, "Y", "int"));
         // Two dependencies on the same target and line stay separate entries when their types
         // differ, and they print in the order they were added.
         s->AddDependency(limit, 2, DependencyRead);
         s->AddDependency(limit, 2, DependencyWrite);
         return s->String();
       },
       R"(Struct{Name: "P", ID: 3, Line: 0, Dependencies: [Dependency{Type: "READ", To: "limit", Line: 2} )"
       R"(Dependency{Type: "WRITE", To: "limit", Line: 2}], Children: [Variable{Name: "X", ID: 4, Line: 14, )"
       R"(Dependencies: [], Children: [], Type: "int"} Variable{Name: "Y", ID: 5, Line: 15, Dependencies: [], )"
       R"(Children: [], Type: "int"}]})"},
      {"interface",
       [&] {
         auto* i = named<Interface>(arena, "I");
         i->TypeParameters = {"T"};  // not printed
         return i->String();
       },
       R"(Interface{Name: "I", ID: 0, Line: 0, Dependencies: [], Children: []})"},
      {"constant prints its children",
       [&] {
         auto* c = named<Constant>(arena, "c");
         c->AddChild(limit);
         return c->String();
       },
       R"(Constant{Name: "c", ID: 0, Line: 0, Dependencies: [], Children: [Constant{Name: "limit", ID: 0, Line: 0, )"
       R"(Dependencies: [], Children: []}]})"},
      {"embedded element prints dependencies and children",
       [&] {
         auto* e = arena.make<EmbeddedElement>();
         e->Name = "~int | ~string";
         // The element's name holds a whole union, ~int | ~string, which is quoted as one text.
         e->AddDependency(limit, 1, DependencyUses);
         return e->String();
       },
       R"(EmbeddedElement{Name: "~int | ~string", ID: 0, Line: 0, Dependencies: [Dependency{Type: "USES", To: "limit", )"
       R"(Line: 1}], Children: []})"},
      {"dependency quotes type and target name",
       [] { return Dependency{"RE\tAD", nullptr, -1}.String(); },
       R"(Dependency{Type: "RE\tAD", To: <nil>, Line: -1})"},
      {"file path with tab and stray byte",
       [&] {
         auto* f = arena.make<SourceFile>();
         // Go quoting applies to the path: the tab becomes \t and the lone byte 0xff becomes \xff.
         // In this literal the hex escape ends at the dot, which is not a hex digit.
         f->Path = "a\tb\xff.go";
         f->AddChild(limit);
         return f->String();
       },
       R"(SourceFile{Path: "a\tb\xff.go", Children: [Constant{Name: "limit", ID: 0, Line: 0, Dependencies: [], )"
       R"(Children: []}]})"},
      {"package has two spaces before Files",
       [&] {
         auto* p = arena.make<Package>();
         p->Name = "fmt";
         p->PkgPath = "fmt";
         auto* f = arena.make<SourceFile>();
         f->Path = "print.go";
         // A null file renders as <nil>, like a null child, and the real file before it has no
         // children and prints an empty list.
         p->Files = {f, nullptr};
         return p->String();
       },
       R"(Package{Name: "fmt", Path: "", PkgPath: "fmt",  Files: [SourceFile{Path: "print.go", Children: []} <nil>]})"},
      {"catch-all module with absent imports",
       [&] {
         // ImportedModules is left unset while Packages is assigned empty, and both must come out
         // as []: the text form does not show the difference between absent and empty.
         auto* m = arena.make<Module>();
         m->Packages.assignEmpty();
         return m->String();
       },
       R"(Module{Name: "", Path: "", Packages: [], ImportedModules: []})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.render(), c.want) << c.what;
}

// Follows the nesting all the way down, from module to package, file and elements. Imported
// modules print in full too, so the catch-all appears as a complete Module at the end.
TEST(TextForm, ModuleNestsPackagesAndImportedModules) {
  ExampleModel example;
  EXPECT_EQ(example.module->String(),
            R"(Module{Name: "example/app", Path: "/src/app", Packages: [Package{Name: "main", Path: ".", )"
            R"(PkgPath: "example/app",  Files: [SourceFile{Path: "main.go", Children: [Constant{Name: "limit", )"
            R"(ID: 1, Line: 3, Dependencies: [], Children: []} Function{Name: "main", ID: 2, Line: 5, )"
            R"(Dependencies: [Dependency{Type: "READ", To: "limit", Line: 6}], ReceiverType: "", Parameters: [], )"
            R"(ReturnTypes: [], TypeParameters: [], NumberOfParameters: 0}]}]}], ImportedModules: )"
            R"([Module{Name: "", Path: "", Packages: [], ImportedModules: []}]})");
}

}  // namespace
}  // namespace parser
