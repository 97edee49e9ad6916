# Navigation: Recast builds the mesh, Detour's crowd walks the agents.
target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/nav_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nav_mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nav_mesh_agent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nav_mesh_surface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nav_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_nav.cpp)
find_path(RUBBLE_RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RUBBLE_RECAST_LIBRARY Recast REQUIRED)
find_library(RUBBLE_DETOUR_LIBRARY Detour REQUIRED)
find_library(RUBBLE_DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
target_include_directories(rubble_engine PRIVATE ${RUBBLE_RECAST_INCLUDE})
target_link_libraries(rubble_engine PRIVATE
  ${RUBBLE_DETOUR_CROWD_LIBRARY} ${RUBBLE_DETOUR_LIBRARY} ${RUBBLE_RECAST_LIBRARY})
