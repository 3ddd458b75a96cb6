// On-demand element creation: elements for objects that the declaration
// pass did not make (objects of other packages, of the standard library,
// and of the module itself when reached that way), placed under the
// imported module, package and source file that hold them, and registered
// under their objects (setElement) so later references find them.
//
// Owns: nothing (records go to the model arena). Calls: the global analysis
// state, parser_model, golang_types (objects, types, canonical type text).
#pragma once

#include <string>
#include <string_view>

#include "golang/source/position_table.h"
#include "golang/types/object.h"
#include "golang/types/type.h"
#include "parser/model/model.h"

namespace parser {

// Created is an element or nothing, and an error message (empty: none).
struct Created {
  ProgrammingElement* element = nullptr;
  std::string error;
  bool ok() const { return error.empty(); }
};

struct FileLookup {
  SourceFile* file = nullptr;
  std::string error;
};

// startsWithUpper reports whether the first character of s is an upper-case
// letter (Unicode category Lu); empty text and invalid UTF-8 give false.
bool startsWithUpper(std::string_view s);

// isFunctionScoped reports whether tn has a declaring scope and a package and
// that scope is not its package's scope.
bool isFunctionScoped(const golang::types::TypeName* tn);

// The creators. Each is a method of the dependency visitor in spirit; it
// needs only the analysed module and the position table.
struct OnDemand {
  Module* module;
  golang::source::PositionTable* fileSet;

  FileLookup GetParentFile(Package* pkg, golang::source::Pos pos);
  Created CreateFunction(golang::types::Func* funcType, bool ignoreReceiver, bool addToParent);
  Created CreateVariable(golang::types::Var* variable);
  Created CreateConstant(golang::types::Const* constant);
  Created CreateTypeFromName(golang::types::TypeName* tn);
  Interface* CreateInterface(golang::types::TypeName* obj, golang::types::Interface* iface,
                             golang::source::Position pos);
  Struct* CreateStruct(golang::types::TypeName* obj, golang::types::Struct* s,
                       golang::source::Position pos);
  List<ProgrammingElement*> ListFields(golang::types::Struct* s);
  void CreateExternalTypeIfNeeded(golang::types::Type* objectType);

 private:
  Created createValue(golang::types::Object* obj, bool isVariable);
};

// elementOf returns the element registered for obj, or null.
ProgrammingElement* elementOf(const golang::types::Object* obj);

}  // namespace parser
