target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_game.cpp)
