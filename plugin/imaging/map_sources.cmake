# Map sources, tile rendering and map TIFF export on "quillmark/native_files".
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/map_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_tile_rendering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_tiff_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_source_channel.cpp)
