target_sources(rubble_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Mapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Offer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_maps.cpp)
