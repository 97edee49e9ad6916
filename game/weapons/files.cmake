target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grenade_push.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_grace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoveAfter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Charge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SLite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Lrocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Deadrocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolExpl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Baller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shoot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Extrashoot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custom_charge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Weaponer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChargePreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_weapons.cpp)
