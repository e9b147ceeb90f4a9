# TIFF reading and writing, and the TIFF tools of the test channel.
find_package(TIFF REQUIRED)
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tiff_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_tools.cpp)
target_link_libraries(qm_plugin_core PRIVATE TIFF::TIFF)
