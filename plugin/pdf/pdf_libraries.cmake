# PDF writing of drawing-op pages: the plug-in's side (page reading, text shaping with HarfBuzz,
# font subsetting, image decoding) lives in the core library; the writer itself is the separate
# library qmrk_pdf_canvas over cairo, which the plug-in loads from its own folder at run time.
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pdf_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_image_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_writer_api.cpp)
pkg_check_modules(QM_PDF_HARFBUZZ REQUIRED IMPORTED_TARGET GLOBAL harfbuzz harfbuzz-subset)
pkg_check_modules(QM_PDF_WEBP REQUIRED IMPORTED_TARGET GLOBAL libwebp)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(qm_plugin_core PRIVATE PkgConfig::QM_PDF_HARFBUZZ PkgConfig::QM_PDF_WEBP
  PNG::PNG JPEG::JPEG ${CMAKE_DL_LIBS})

pkg_check_modules(QM_PDF_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-ft freetype2)
add_library(qmrk_pdf_canvas SHARED ${CMAKE_CURRENT_LIST_DIR}/canvas/qmrk_pdf_canvas.cpp)
set_target_properties(qmrk_pdf_canvas PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(qmrk_pdf_canvas PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(qmrk_pdf_canvas PRIVATE PkgConfig::QM_PDF_CAIRO)
target_link_options(qmrk_pdf_canvas PRIVATE ${QM_NO_UNDEFINED})
qm_warnings(qmrk_pdf_canvas)

# The PDF fonts in the asset bundle. "SolaimanLipi" is drawn with Noto Sans Bengali here (the
# program registers the name as its substitute), and the survey symbols font with Noto Sans
# Symbols, with Noto Sans for the punctuation neither has (° ′ ″ ·), Noto Sans Bold for the Latin
# letters of bold text, which Noto Sans Bengali Bold lacks, and Noto Sans Symbols 2 last for the
# dingbats (✦ ✓); the files keep the names the writer looks for.
set(QM_PDF_FONT_DIR ${QM_DATA}/assets/assets/fonts)
set(QM_PDF_FONT_SOURCES
  "NotoSansBengali-Regular.ttf|SolaimanLipi-Regular.ttf"
  "NotoSansBengali-Bold.ttf|SolaimanLipi-Bold.ttf"
  "NotoSansSymbols-Regular.ttf|QuillmarkSymbols-Regular.ttf"
  "NotoSans-Regular.ttf|QuillmarkLatin-Regular.ttf"
  "NotoSansSymbols2-Regular.ttf|QuillmarkDingbats-Regular.ttf"
  "NotoSans-Bold.ttf|QuillmarkLatin-Bold.ttf")
set(QM_PDF_FONT_OUTPUTS)
foreach(pair ${QM_PDF_FONT_SOURCES})
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 source_name)
  list(GET parts 1 target_name)
  find_file(QM_PDF_FONT_${source_name} ${source_name}
    PATHS /usr/share/fonts/truetype/noto /usr/share/fonts/opentype/noto NO_DEFAULT_PATH)
  if(QM_PDF_FONT_${source_name})
    add_custom_command(OUTPUT ${QM_PDF_FONT_DIR}/${target_name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_PDF_FONT_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy ${QM_PDF_FONT_${source_name}} ${QM_PDF_FONT_DIR}/${target_name}
      DEPENDS ${QM_PDF_FONT_${source_name}}
      COMMENT "PDF font ${target_name}")
    list(APPEND QM_PDF_FONT_OUTPUTS ${QM_PDF_FONT_DIR}/${target_name})
  else()
    message(WARNING "${source_name} not found (package fonts-noto-core): PDF writing will fail")
  endif()
endforeach()
add_custom_target(qm_pdf_fonts ALL DEPENDS ${QM_PDF_FONT_OUTPUTS})
add_dependencies(quillmark_windows_plugin qmrk_pdf_canvas qm_pdf_fonts)
