target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LanguageChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextLanguage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strings_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/translate_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_language.cpp)
