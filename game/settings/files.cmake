target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scenesettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debris_budget.cpp)
