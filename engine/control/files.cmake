# Gameplay controllers: they read input and move bodies, so they sit above physics and input.
target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mouse_look.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capsule_mover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/first_person_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mouse_rotator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_scheme_switch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_control.cpp)
