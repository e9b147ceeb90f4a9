# The PDF engine library (qmrk_pdf_raster), its binding and PdfDocument, PDF page regions and the
# raster comparison of the test channel.
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pdf_engine_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_host_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_region_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_raster_diff.cpp)

# The engine itself: Qt's PDF module renders, qpdf edits annotations. The plug-in never links it;
# it loads the file from its own folder at run time, so a missing file only disables PDFs.
find_package(Qt6 REQUIRED COMPONENTS Pdf)
pkg_check_modules(QM_PDF_QPDF REQUIRED IMPORTED_TARGET libqpdf)
add_library(qmrk_pdf_raster SHARED
  ${CMAKE_CURRENT_LIST_DIR}/raster/qmrk_pdf_raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/annotation_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/raster_source.cpp)
set_target_properties(qmrk_pdf_raster PROPERTIES
  AUTOMOC OFF
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# qpdf without its deprecated PointerHolder.
target_compile_definitions(qmrk_pdf_raster PRIVATE QMRK_PDF_RASTER_BUILD POINTERHOLDER_TRANSITION=4)
target_include_directories(qmrk_pdf_raster PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(qmrk_pdf_raster PRIVATE Qt6::Pdf Qt6::Gui Qt6::Core PkgConfig::QM_PDF_QPDF)
target_link_options(qmrk_pdf_raster PRIVATE ${QM_NO_UNDEFINED})
# qpdf's JSON header holds a vector of its own incomplete class, which clang's C++20 library
# rejects; the library needs nothing newer than C++17.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set_target_properties(qmrk_pdf_raster PROPERTIES CXX_STANDARD 17)
endif()
qm_warnings(qmrk_pdf_raster)
qm_unity(qmrk_pdf_raster)
add_dependencies(quillmark_windows_plugin qmrk_pdf_raster)

# The host process that runs the engine for the plug-in, beside the library: a document that
# brings the engine down ends the host, not the program. It loads the library as the plug-in did.
add_executable(qmrk_pdf_host
  ${CMAKE_CURRENT_LIST_DIR}/host/pdf_host_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/pdf_host_session.cpp)
set_target_properties(qmrk_pdf_host PROPERTIES AUTOMOC OFF)
target_include_directories(qmrk_pdf_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(qmrk_pdf_host PRIVATE Qt6::Gui Qt6::Core ${CMAKE_DL_LIBS})
qm_warnings(qmrk_pdf_host)
qm_unity(qmrk_pdf_host)
# Whatever needs the engine needs its host.
add_dependencies(qmrk_pdf_raster qmrk_pdf_host)
