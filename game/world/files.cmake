target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PropScatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_world.cpp)
