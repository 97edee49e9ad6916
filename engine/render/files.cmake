# Rendering data the headless core keeps: components, materials, quality levels.
target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics_quality.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ground_blend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particle_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/post_effects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quality.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shadow_cascades.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terrain_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_math.cpp)
find_library(RUBBLE_STB_LIBRARY stb REQUIRED)
target_link_libraries(rubble_engine PRIVATE ${RUBBLE_STB_LIBRARY})
