# rubble_al: sound through OpenAL Soft. Only the executable links it; without it the engine is silent.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
add_library(rubble_al STATIC ${CMAKE_CURRENT_LIST_DIR}/openal_device.cpp)
target_link_libraries(rubble_al PUBLIC rubble_engine PkgConfig::OPENAL PRIVATE rubble_warnings)
