target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/join_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/impact_pick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/voice_limit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImpactSounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fragment_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fragment_shapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Destructer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/break_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebrieSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Debries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Explosion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explosion_ground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExplosionVisual.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerrainController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crater_settle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_destruction.cpp)
