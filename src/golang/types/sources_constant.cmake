list(APPEND TYPES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bigfloat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constant_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constant_literal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constant_ops.cpp
)
