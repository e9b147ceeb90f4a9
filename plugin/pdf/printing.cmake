# Printing PDFs: printPdf, the print dialog and paper matching, the print job and its test hooks.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(qm_plugin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/print_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_ink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_paper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_test_hooks.cpp)
target_link_libraries(qm_plugin_core PRIVATE Qt6::PrintSupport)
