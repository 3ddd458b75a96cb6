# The checker's skeleton: program, resolver, declarations and type expressions.
list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/checker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lazy_collect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lazy_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_ahead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_ahead_modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_guess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parallel_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speculative_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preparse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/struct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typexpr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warm_imports.cpp)
