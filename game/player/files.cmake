target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Jost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JoyController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LookRotator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Orbit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIRotator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_player.cpp)
