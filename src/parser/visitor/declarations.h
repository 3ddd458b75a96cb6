// The declaration pass: turns the declarations of one source file into
// elements (functions and methods, structs, interfaces, other named types,
// constants, package-level variables, struct fields and interface entries),
// attaches them to the file or to their type, and registers them under the
// objects they declare (setElement).
//
// Owns: nothing. Calls: the global analysis state, the source form of type
// expressions, the definitions map and the canonical type text.
#pragma once

#include "golang/syntax/walk.h"
#include "parser/loaded_package.h"
#include "parser/model/model.h"

namespace parser {

class nodeVisitor : public golang::syntax::Visitor {
 public:
  nodeVisitor(LoadedPackage* lpkg, HasChildren* currentParent)
      : lpkg(lpkg), currentParent(currentParent) {}
  golang::syntax::Visitor* Visit(golang::syntax::Node* node) override;
  // addValueElement adds the element of a constant or package variable that
  // the name of a value specification defines, if any.
  void addValueElement(golang::syntax::Ident* id);

  LoadedPackage* lpkg;
  HasChildren* currentParent;
  // Whether values and types of value specifications are walked: only a
  // function literal in them can hold declarations.
  bool walkValues = true;
};

// createFunction makes a Function from a declaration's name and function
// type; it neither attaches nor registers it.
Function* createFunction(LoadedPackage* lpkg, golang::syntax::Ident* name,
                         golang::syntax::FuncType* funcType, std::string receiverType,
                         golang::syntax::BlockStmt* body);

// visitInterfaceType makes the children of an interface type: a Function per
// method (registered) and an EmbeddedElement per other entry.
List<ProgrammingElement*> visitInterfaceType(nodeVisitor* v, golang::syntax::InterfaceType* n);

// visitStructType makes a Variable per field, nested fields below fields of
// struct type literal type.
List<ProgrammingElement*> visitStructType(LoadedPackage* pkg, golang::syntax::StructType* n);

}  // namespace parser
