target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/automation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backends.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services.cpp)
