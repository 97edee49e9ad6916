target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BootLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopHUD.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FPSshower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HUDController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MusVolume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PauseMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PauseMenu_graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pausepress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Quitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SliderReadout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_flag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Volume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_hud.cpp)
