target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/join_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fragment_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fragment_shapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Destructer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebrieSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Debries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Explosion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explosion_ground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExplosionVisual.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerrainController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_destruction.cpp)
