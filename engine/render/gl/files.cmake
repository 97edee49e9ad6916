# rubble_gl: the OpenGL renderer. Only the executable and the render benchmark link it; the core
# and its tests run without it.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(rubble_gl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gl_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terrain_drawer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_store.cpp)
target_link_libraries(rubble_gl PUBLIC rubble_engine PkgConfig::EPOXY PRIVATE rubble_warnings)
