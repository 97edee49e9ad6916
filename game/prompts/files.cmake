target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/days_played.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameRating.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GDPL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rating_rule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_prompts.cpp)
