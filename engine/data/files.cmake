target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/asset_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dump_sections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_asset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_io.cpp)
