# Audio data the headless core keeps: clips, sources, listener, the device hook.
target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audio_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_listener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_audio.cpp)
