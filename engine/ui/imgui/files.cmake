# rubble_imgui: the UI drawn with Dear ImGui over the window's 3D frame. Only the executable
# links it; elsewhere the backends record holds the null UI.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_library(rubble_imgui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/imgui_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_fit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_textures.cpp)
find_library(RUBBLE_IMGUI_STB_LIBRARY stb REQUIRED)
target_link_libraries(rubble_imgui
  PUBLIC rubble_engine PkgConfig::IMGUI
  PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::FREETYPE ${RUBBLE_IMGUI_STB_LIBRARY} rubble_warnings)
