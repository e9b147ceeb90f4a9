# Polygon inspection with GEOS (its C API, re-entrant functions only).
pkg_check_modules(QM_PLUGIN_GEOS REQUIRED IMPORTED_TARGET geos)
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/polygon_inspection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polygon_inspection_logic.cpp)
target_link_libraries(qm_plugin_core PRIVATE PkgConfig::QM_PLUGIN_GEOS)
