target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/particle_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_particles.cpp)
