# rubble_sdl_window: the SDL2 window, its input, game controllers, touch-screen probe, clipboard and
# the system language. Only the executable links it; it draws with whatever renderer the backends
# record hands it. SDL2 is global because the render benchmark opens a hidden window of its own.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
add_library(rubble_sdl_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/game_controllers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keep_libraries_loaded.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_language.cpp
  ${CMAKE_CURRENT_LIST_DIR}/touch_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_input.cpp)
target_link_libraries(rubble_sdl_window PUBLIC rubble_engine PkgConfig::SDL2 PRIVATE PkgConfig::EPOXY rubble_warnings
                      ${CMAKE_DL_LIBS})
if(RUBBLE_SANITIZE)
  target_compile_definitions(rubble_sdl_window PRIVATE RUBBLE_KEEP_LIBRARIES_LOADED)
endif()
