# The type system core: types, objects, scopes, universe, type text,
# predicates, type sets, lookup, substitution and instantiation.
list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/instantiate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/predicates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typeset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typestring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/universe.cpp)
