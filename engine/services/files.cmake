# Key-value store, its command, remote configuration, analytics, reachability, player data folders, opening addresses.
target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_analytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_reachability.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp)
