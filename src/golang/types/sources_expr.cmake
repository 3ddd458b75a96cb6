# Expressions: operators, untyped constants, calls and selectors, built-ins,
# conversions, representability, index and slice expressions, literals and
# assignments.
list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/assignments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_sizes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/literals.cpp)
