// AddChild and AddDependency on elements and source files.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "golang/source/arena.h"
#include "parser/model/model.h"

namespace parser {
namespace {

template <class T>
T* makeElement(golang::source::Arena& arena, std::int64_t id, std::string name) {
  T* e = arena.make<T>();
  e->Id = id;
  e->Name = std::move(name);
  return e;
}

struct Triple {
  const ProgrammingElement* to;
  std::int64_t line;
  std::string type;
  bool operator==(const Triple&) const = default;
};

std::vector<Triple> triples(const ProgrammingElement& e) {
  std::vector<Triple> out;
  for (const Dependency& d : e.GetDependencies()) out.push_back({d.To, d.LineNumber, std::string(d.Type)});
  return out;
}

TEST(AddDependency, KeepsEachTripleOnceInFirstOrder) {
  golang::source::Arena arena;
  auto* from = makeElement<Function>(arena, 1, "main");
  auto* limit = makeElement<Constant>(arena, 2, "limit");
  auto* sameName = makeElement<Constant>(arena, 3, "limit");
  ProgrammingElement* e = from;  // the analysis calls it through the interface

  e->AddDependency(limit, 6, "READ");
  e->AddDependency(limit, 6, "READ");       // duplicate
  e->AddDependency(limit, 7, "READ");       // another line
  e->AddDependency(limit, 6, "WRITE");      // another kind on the same line
  e->AddDependency(sameName, 6, "READ");    // another element with the same name
  e->AddDependency(limit, 6, std::string("READ"));  // duplicate from a built text
  e->AddDependency(nullptr, 6, "USES");
  e->AddDependency(nullptr, 6, "USES");     // two empty targets are the same
  {
    std::string built = "EMBEDS";
    e->AddDependency(limit, 9, built);  // a kind of no constant, from text that dies next
  }

  std::vector<Triple> want = {{limit, 6, "READ"},   {limit, 7, "READ"},  {limit, 6, "WRITE"},
                              {sameName, 6, "READ"}, {nullptr, 6, "USES"}, {limit, 9, "EMBEDS"}};
  EXPECT_EQ(triples(*e), want);
}

// Long lists take the indexed path; the result must equal a plain scan's,
// also when entries were appended to Dependencies directly in between, and
// when the list was compacted (its index dropped) and then grew again.
TEST(AddDependency, LongListsMatchAPlainScan) {
  golang::source::Arena arena;
  std::vector<ProgrammingElement*> targets;
  for (int i = 0; i < 5; ++i) targets.push_back(makeElement<Variable>(arena, i + 10, "v"));
  targets.push_back(nullptr);
  const char* types[] = {"USES", "READ", "WRITE", "CALL", "READ "};

  auto* element = makeElement<Struct>(arena, 1, "S");
  std::vector<Triple> scanned;
  auto scanAdd = [&](const Triple& t) {
    for (const Triple& s : scanned)
      if (s == t) return;
    scanned.push_back(t);
  };

  std::mt19937 random(12345);
  for (int step = 0; step < 3000; ++step) {
    if (step % 700 == 350) element->CompactDependencies();
    Triple t{targets[random() % targets.size()], static_cast<std::int64_t>(random() % 40),
             types[random() % 5]};
    if (step % 500 == 499) {
      // A creator may append without the duplicate test.
      // A Dependency views its kind's text, which must outlive it: the constant's.
      const char* kept = types[std::find(std::begin(types), std::end(types), t.type) - std::begin(types)];
      element->Dependencies.push_back(Dependency{kept, const_cast<ProgrammingElement*>(t.to), t.line});
      scanned.push_back(t);
      continue;
    }
    element->AddDependency(const_cast<ProgrammingElement*>(t.to), t.line, t.type);
    scanAdd(t);
  }
  EXPECT_GT(scanned.size(), 100u);
  EXPECT_EQ(triples(*element), scanned);
}

TEST(AddChild, AppendsWithoutChecksOnElementsAndFiles) {
  golang::source::Arena arena;
  auto* field = makeElement<Variable>(arena, 2, "X");
  auto* structure = makeElement<Struct>(arena, 1, "S");
  auto* file = arena.make<SourceFile>();

  for (HasChildren* parent : std::vector<HasChildren*>{structure, file}) {
    EXPECT_TRUE(parent->GetChildren().absent());
    parent->AddChild(field);
    parent->AddChild(field);
    parent->AddChild(nullptr);
    ASSERT_FALSE(parent->GetChildren().absent());
    EXPECT_EQ(parent->GetChildren().items(), (std::vector<ProgrammingElement*>{field, field, nullptr}));
  }
}

TEST(Elements, ElementAsChecksTheKind) {
  golang::source::Arena arena;
  auto* fn = makeElement<Function>(arena, 7, "Run");
  ProgrammingElement* e = fn;
  EXPECT_EQ(elementAs<Function>(e), fn);
  EXPECT_EQ(elementAs<Struct>(e), nullptr);
  EXPECT_EQ(elementAs<Function>(static_cast<ProgrammingElement*>(nullptr)), nullptr);
  EXPECT_EQ(elementKindName(e->kind), "Function");
}

}  // namespace
}  // namespace parser
