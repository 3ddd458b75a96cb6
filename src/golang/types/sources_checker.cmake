# The checker's skeleton: program, resolver, declarations and type expressions.
list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/checker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/struct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typexpr.cpp)
# Stand-ins for statement code until its own
# file exists (the stub goes away when the real file lands).
foreach(pair "stmt;stmt_stub")
  list(GET pair 0 real)
  list(GET pair 1 stub)
  if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${real}.cpp AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/${stub}.cpp)
    list(APPEND TYPES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${stub}.cpp)
  endif()
endforeach()
