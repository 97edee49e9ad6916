target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_names.cpp)
