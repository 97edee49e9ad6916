target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/heightmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_terrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terrain_collider.cpp)
