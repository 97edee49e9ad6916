target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/map_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/share_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mirror.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orientation_flags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement_position.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuildObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Buildpref.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Placable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Infoedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cube.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Builder_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Builder_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Builder_extras.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_editor.cpp)
