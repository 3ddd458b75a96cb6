# Statements and type inference: function bodies, statements, range
# clauses, labels, terminating statements; unification and inference.
list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/infer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/range.cpp
  ${CMAKE_CURRENT_LIST_DIR}/return.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stmt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unify.cpp)
