// The JSON form: fixed arrays per record, null versus [], kind tags, fields
// never written, string escaping inside records.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "example_model.h"
#include "golang/syntax/ast.h"

namespace parser {
namespace {

// Writes one record through the JsonWriter overload. A writer error is reported as a test failure,
// but the text so far is still returned, so the caller's comparison runs too.
template <class Record>
std::string json(const Record& record) {
  std::string out;
  JsonWriter writer(out);
  record.MarshalJSON(writer);
  EXPECT_FALSE(writer.failed()) << writer.error();
  return out;
}

TEST(JsonForm, WorkedExample) {
  ExampleModel example;
  JsonText text = example.module->MarshalJSON();
  ASSERT_TRUE(text.ok()) << text.error;
  EXPECT_EQ(text.text,
            R"(["Module","example/app","/src/app",[["Package","main",".","example/app",[["Source","main.go",)"
            R"([["Constant",1,"limit",3,[]],["FunctionWithBody",2,"main",5,[["READ",1,6]],[],[],[],"",0,1,0,0,1,1]]]]]],)"
            R"([["Module","","",[],null]]])");
}

// Each kind with every list absent, then with entries, including the fields
// the JSON form never writes.
TEST(JsonForm, EveryKindsArray) {
  golang::source::Arena arena;
  // Only the id of a target reaches the text, so nothing else is set here.
  auto* target = arena.make<Constant>();
  target->Id = 9;
  auto* child = arena.make<EmbeddedElement>();
  child->Id = 8;
  child->Name = "io.Reader";
  child->LineNumber = 4;
  golang::syntax::BlockStmt body;

  const std::string name = "N";  // a literal here trips g++ 12's -Wrestrict false positive
  auto fill = [&](BasicProgrammingElement& e) {
    e.Id = 3;
    e.Name = name;
    e.LineNumber = 7;
    e.AddDependency(target, 8, DependencyUses);
    e.AddChild(child);
  };

  // Each lambda builds its own element type and runs only in the loop at the end, while the arena
  // and the body it refers to are still alive.
  struct Case {
    const char* what;
    std::function<std::string()> write;
    const char* want;
  } cases[] = {
      {"bare struct", [&] { return json(*arena.make<Struct>()); }, R"(["Struct",0,"",0,null,null,null])"},
      {"bare interface", [&] { return json(*arena.make<Interface>()); }, R"(["Interface",0,"",0,null,null,null])"},
      {"bare function", [&] { return json(*arena.make<Function>()); },
       R"(["Function",0,"",0,null,null,null,null,"",0])"},
      {"bare variable", [&] { return json(*arena.make<Variable>()); }, R"(["Variable",0,"",0,null,null,""])"},
      {"bare constant", [&] { return json(*arena.make<Constant>()); }, R"(["Constant",0,"",0,null])"},
      {"bare type alias", [&] { return json(*arena.make<TypeAlias>()); }, R"(["TypeAlias",0,"",0,null,"",null])"},
      {"bare embedded element", [&] { return json(*arena.make<EmbeddedElement>()); },
       R"(["EmbeddedElement",0,"",0])"},
      {"struct",
       [&] {
         auto* s = arena.make<Struct>();
         fill(*s);
         s->TypeParameters = {"T any", "U comparable"};
         return json(*s);
       },
       R"(["Struct",3,"N",7,[["USES",9,8]],[["EmbeddedElement",8,"io.Reader",4]],["T any","U comparable"]])"},
      {"interface with empty lists",
       [&] {
         // The same record as the bare interface, except that its lists are present: each null
         // becomes [].
         auto* i = arena.make<Interface>();
         i->Dependencies.assignEmpty();
         i->Children.assignEmpty();
         i->TypeParameters.assignEmpty();
         return json(*i);
       },
       R"(["Interface",0,"",0,[],[],[]])"},
      {"function with body but no metrics, children not written",
       [&] {
         auto* f = arena.make<Function>();
         fill(*f);
         f->Parameters = {"a int", "b ...string"};
         f->ReturnTypes = {"error"};
         f->TypeParameters.assignEmpty();
         f->ReceiverType = "*T";
         f->NumberOfParameters = 2;
         // The body alone does not change the tag. FunctionWithBody and the five extra numbers
         // depend on Metrics, as the next case shows from the other side.
         f->Body = &body;
         return json(*f);
       },
       R"(["Function",3,"N",7,[["USES",9,8]],["a int","b ...string"],["error"],[],"*T",2])"},
      {"function with metrics but no body",
       [&] {
         auto* f = arena.make<Function>();
         // Five different values pin down the order of the metrics, and -1 shows that a negative
         // one is written unchanged.
         f->Metrics = arena.make<BodyMetrics>(BodyMetrics{5, 2, 3, 4, -1});
         return json(*f);
       },
       R"(["FunctionWithBody",0,"",0,null,null,null,null,"",0,5,2,3,4,-1])"},
      {"variable",
       [&] {
         auto* v = arena.make<Variable>();
         fill(*v);
         v->Type = "chan<- map[string]int";
         return json(*v);
       },
       R"(["Variable",3,"N",7,[["USES",9,8]],[["EmbeddedElement",8,"io.Reader",4]],"chan\u003c- map[string]int"])"},
      {"constant, children not written",
       [&] {
         auto* c = arena.make<Constant>();
         fill(*c);
         return json(*c);
       },
       R"(["Constant",3,"N",7,[["USES",9,8]]])"},
      {"type alias, children not written",
       [&] {
         auto* t = arena.make<TypeAlias>();
         fill(*t);
         // This type ends in a parenthesis followed by the closing quote, which would end a plain
         // raw string early; hence the x delimiter in the expected text.
         t->Type = "func() (int, error)";
         t->TypeParameters = {"K comparable"};
         return json(*t);
       },
       R"x(["TypeAlias",3,"N",7,[["USES",9,8]],"func() (int, error)",["K comparable"]])x"},
      {"embedded element, dependencies and children not written",
       [&] {
         auto* e = arena.make<EmbeddedElement>();
         fill(*e);
         return json(*e);
       },
       R"(["EmbeddedElement",3,"N",7])"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.write(), c.want) << c.what;
}

TEST(JsonForm, ContainersWithAbsentEmptyAndNullEntries) {
  golang::source::Arena arena;
  auto* file = arena.make<SourceFile>();
  file->Path = "C:\\src\\a\xff.go";
  // A null entry keeps its place in the list as null, for children, files and imported modules
  // alike.
  file->Children = {nullptr};
  auto* pkg = arena.make<Package>();
  pkg->Name = "p";
  pkg->PkgPath = "a&b";
  pkg->Files = {file, nullptr};
  auto* module = arena.make<Module>();
  module->Packages = {pkg};
  module->ImportedModules = {nullptr};

  EXPECT_EQ(json(*arena.make<SourceFile>()), R"(["Source","",null])");
  EXPECT_EQ(json(*arena.make<Package>()), R"(["Package","","","",null])");
  EXPECT_EQ(json(*arena.make<Module>()), R"(["Module","","",null,null])");
  EXPECT_EQ(json(*module),
            R"(["Module","","",[["Package","p","","a\u0026b",[["Source","C:\\src\\a\ufffd.go",[null]],null]]],[null]])");
}

TEST(JsonForm, ListStatesAsWritten) {
  List<std::string> list;
  // The lambda captures the list by reference, so each call writes the state the list has at that
  // moment.
  auto written = [&] {
    auto alias = TypeAlias();
    alias.TypeParameters = list;
    return json(alias);
  };
  EXPECT_EQ(written(), R"(["TypeAlias",0,"",0,null,"",null])");
  // Assigning {} must leave the list present and empty, unlike the default-constructed list above,
  // which is absent.
  list = {};
  EXPECT_EQ(written(), R"(["TypeAlias",0,"",0,null,"",[]])");
  List<std::string> appended;
  // Appending to an absent list makes it present, with no assignEmpty needed first.
  appended.push_back("T any");
  list = appended;
  EXPECT_EQ(written(), R"(["TypeAlias",0,"",0,null,"",["T any"]])");
}

TEST(JsonForm, IntegersAtTheEdges) {
  golang::source::Arena arena;
  auto* c = arena.make<Constant>();
  c->Id = std::numeric_limits<std::int64_t>::max();
  c->LineNumber = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(json(*c), R"(["Constant",9223372036854775807,"",-9223372036854775808,null])");
  // Every digit count the short path writes, its ends, and past them; in a
  // record's head and in a dependency (a WRITE, the longest kind) alike.
  auto* target = arena.make<Constant>();
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{7}, std::int64_t{9}, std::int64_t{10}, std::int64_t{99},
                         std::int64_t{100}, std::int64_t{909}, std::int64_t{1000}, std::int64_t{54321},
                         std::int64_t{100000}, std::int64_t{999999}, std::int64_t{1000001}, std::int64_t{9999999},
                         std::int64_t{10000000}, std::int64_t{99999999}, std::int64_t{100000000},
                         std::int64_t{1234567890123}, std::int64_t{-1}, std::int64_t{-100}}) {
    const std::string text = std::to_string(n);
    c->Id = n;
    c->LineNumber = n;
    target->Id = n;
    c->Dependencies = List<Dependency>();
    c->Dependencies.push_back(Dependency{DependencyWrite, target, n});
    EXPECT_EQ(json(*c), "[\"Constant\"," + text + ",\"\"," + text + ",[[\"WRITE\"," + text + "," + text + "]]]");
  }
}

TEST(JsonForm, DependencyWithoutTargetFailsTheWholeText) {
  ExampleModel example;
  // limit comes before main in the file, so part of the text precedes the bad entry. The final
  // check makes sure that none of it is handed out along with the error.
  example.mainFunction->Dependencies.push_back(Dependency{"CALL", nullptr, 9});
  JsonText text = example.module->MarshalJSON();
  EXPECT_FALSE(text.ok());
  EXPECT_EQ(text.error, "dependency without target");
  EXPECT_TRUE(text.text.empty());
}

// JsonError, asked before the text is streamed, fails exactly where the text
// would: for a dependency without target on any kind whose text holds its
// dependencies, or on a child of a kind whose text holds its children.
TEST(JsonForm, JsonErrorFailsWhereTheTextWould) {
  // A plain function pointer is enough because the lambdas capture nothing; each round passes in
  // the arena of its own model.
  struct Case {
    const char* what;
    ProgrammingElement* (*make)(golang::source::Arena&);
  };
  const Case cases[] = {
      {"struct", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<Struct>(); }},
      {"interface", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<Interface>(); }},
      {"function", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<Function>(); }},
      {"variable", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<Variable>(); }},
      {"constant", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<Constant>(); }},
      {"type alias", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<TypeAlias>(); }},
      {"embedded element", [](golang::source::Arena& a) -> ProgrammingElement* { return a.make<EmbeddedElement>(); }},
  };
  for (const Case& c : cases) {
    for (bool inChild : {false, true}) {
      // A fresh model for every round, since an element added in one round would make all later
      // ones fail as well.
      ExampleModel example;
      auto* element = static_cast<BasicProgrammingElement*>(c.make(example.arena));
      // With inChild the element itself has no dependency and the bad one sits on a Constant below
      // it. That kind does write its dependencies, so the outcome depends only on whether the
      // parent writes its children.
      auto* dangling = inChild ? static_cast<BasicProgrammingElement*>(example.arena.make<Constant>()) : element;
      dangling->Dependencies.push_back(Dependency{"USES", nullptr, 1});
      if (inChild) element->Children.push_back(dangling);
      example.module->Packages[0]->Files[0]->AddChild(element);
      // The expected value is whatever MarshalJSON reports, which may be no error at all: an
      // embedded element writes neither list, so both sides are empty for it.
      EXPECT_EQ(example.module->JsonError(), example.module->MarshalJSON().error)
          << c.what << (inChild ? ", in a child" : "");
    }
  }
  // And in an imported module.
  ExampleModel example;
  // The example's own package has no bad entry, so the error can only come from following the
  // imported module down through its package and file to the function.
  auto* imported = example.arena.make<Module>();
  auto* pkg = example.arena.make<Package>();
  auto* file = example.arena.make<SourceFile>();
  auto* fn = example.arena.make<Function>();
  fn->Dependencies.push_back(Dependency{"CALL", nullptr, 2});
  file->AddChild(fn);
  pkg->Files.push_back(file);
  imported->Packages.push_back(pkg);
  example.module->ImportedModules.push_back(imported);
  EXPECT_EQ(example.module->JsonError(), "dependency without target");
}

// Streamed in pieces, the text is the same bytes, whatever the piece size;
// a sink that fails ends the stream and says so.
TEST(JsonForm, StreamedTextIsTheWholeText) {
  ExampleModel example;
  const std::string whole = example.module->MarshalJSON().text;
  EXPECT_EQ(example.module->JsonError(), "");
  // One byte forces a piece as often as possible, 40 bytes splits the text at arbitrary places,
  // and 1 MiB is larger than the whole text.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{40}, std::size_t{1} << 20}) {
    std::string streamed;
    std::size_t pieces = 0;
    EXPECT_TRUE(example.module->WriteJSON(
        [&](std::string_view piece) {
          // Each piece is only a view, so its bytes are copied before the sink returns.
          streamed.append(piece);
          ++pieces;
          return true;
        },
        chunk));
    EXPECT_EQ(streamed, whole) << chunk;
    if (chunk == 1) {
      // Several pieces show that text is handed over while it is being written and not in one go
      // at the end.
      EXPECT_GT(pieces, 5u);
    }
  }
  std::size_t calls = 0;
  EXPECT_FALSE(example.module->WriteJSON(
      [&](std::string_view) {
        ++calls;
        return false;
      },
      1));
  // The same piece size gave more than five calls above, so a single call shows that writing to
  // the sink stops at the first false.
  EXPECT_EQ(calls, 1u);
}

}  // namespace
}  // namespace parser
