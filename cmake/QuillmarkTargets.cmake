# Warnings for our own targets; third-party headers come in as system includes.
function(qm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(QUILLMARK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12's optimiser reports these from inlined standard-library code (std::string
      # assignment and the like) where no fault exists; they stay warnings, not errors.
      target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=stringop-overflow
                                               -Wno-error=array-bounds -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

# A test executable registered with CTest under one label.
# qm_test(NAME name LABEL unit|ui|native|interop SOURCES ... LIBS ...)
function(qm_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  qm_warnings(${T_NAME})
  # One CTest test per executable: a process per binary keeps runs fast as suites grow, and
  # GoogleTest's own output names every failing case.
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QM_BIN_DIR=${QM_OUT};QM_SOURCE_DIR=${CMAKE_SOURCE_DIR};QM_TEST_DIR=${CMAKE_BINARY_DIR}/tests")
endfunction()
