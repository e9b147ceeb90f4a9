# Region images, level cache, probing, orientation, resizing and PNG encoding.
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/image_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_limits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/region_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rgba_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/webp_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wic_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wic_pixel_formats.cpp)
# JPEG, PNG and WebP are found and linked by pdf/pdf_libraries.cmake, included before this file.
target_link_libraries(qm_plugin_core PRIVATE JPEG::JPEG PNG::PNG PkgConfig::QM_PDF_WEBP ZLIB::ZLIB)
