target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/activator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tall_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets.cpp)
