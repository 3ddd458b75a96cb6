# Statements and type inference: function bodies, statements, range
# clauses, labels, terminating statements; unification and inference.
list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/infer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/return.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unify.cpp)
# Statements call the expression checker: until its files are in the tree,
# the stand-in for function bodies stays, so everything still links.
set(expression_files expr.cpp call.cpp assignments.cpp expr_internal.h)
set(expressions_present TRUE)
foreach(f ${expression_files})
  if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${f})
    set(expressions_present FALSE)
  endif()
endforeach()
if(expressions_present)
  list(APPEND TYPES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/range.cpp ${CMAKE_CURRENT_LIST_DIR}/stmt.cpp)
elseif(EXISTS ${CMAKE_CURRENT_LIST_DIR}/stmt_stub.cpp)
  list(APPEND TYPES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/stmt_stub.cpp)
endif()
