target_sources(rubble_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/input.cpp)
