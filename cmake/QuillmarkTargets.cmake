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

# Compiles the target's sources in the groups that scripts/unity-groups wrote into
# cmake/unity_groups.cmake (QM_UNITY_GROUPS_<target>: groups split by "|", files by ","); sources
# in no group compile alone.
function(qm_unity target)
  if(NOT QUILLMARK_UNITY OR NOT DEFINED QM_UNITY_GROUPS_${target})
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a class whose member's type sits in a source's anonymous namespace for one shared
    # between files once the source is part of a unit; within one source it is sound.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  string(REGEX MATCHALL "[^|]+" groups "${QM_UNITY_GROUPS_${target}}")
  set(index 0)
  foreach(group ${groups})
    string(REPLACE "," ";" files "${group}")
    set_source_files_properties(${files} PROPERTIES UNITY_GROUP "${target}_${index}")
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# A test executable registered with CTest under one label.
# qm_test(NAME name LABEL unit|ui|native|interop [TIMEOUT s] [SHARDS n] [MAIN gui|core]
#         [SANITIZED] SOURCES ... LIBS ...)
# SHARDS splits the program's cases into n CTest tests that run side by side (GoogleTest's own
# sharding), so that a large program does not hold up the run. MAIN gives the program a main that
# makes its one application object (widgets or core) before the first case. SANITIZED puts the
# program in the set the asan preset builds (target `sanitized_tests`) and runs (label
# "sanitized"): a sanitizer build of every program would not fit the build budget, so the set is
# the plug-in's native tests and the screens a memory fault was once seen in.
function(qm_test)
  cmake_parse_arguments(T "SANITIZED" "NAME;LABEL;TIMEOUT;SHARDS;MAIN" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_MAIN)
    set(main qm_test_main_${T_MAIN})
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest ${main} Threads::Threads)
  # Test helpers of other folders are included from the source root ("tests/app/..."), the
  # application's headers from app/ even where the test links none of their libraries.
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
  qm_warnings(${T_NAME})
  # The test code itself runs briefly and compiles in far less time unoptimised; the code under
  # test keeps the build's own level.
  target_compile_options(${T_NAME} PRIVATE ${QUILLMARK_TEST_OPTIMIZATION})
  # The application's objects carry line tables for the link check; the test programs, which link
  # most of them, have no use for them and would only grow by gigabytes.
  if(QUILLMARK_LINK_CHECK)
    target_link_options(${T_NAME} PRIVATE "LINKER:--strip-debug")
  endif()
  qm_unity(${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  set(labels ${T_LABEL})
  if(T_SANITIZED)
    list(APPEND labels sanitized)
    if(NOT TARGET sanitized_tests)
      add_custom_target(sanitized_tests)
    endif()
    add_dependencies(sanitized_tests ${T_NAME})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;QM_BIN_DIR=${QM_OUT};QM_SOURCE_DIR=${CMAKE_SOURCE_DIR};QM_TEST_DIR=${CMAKE_BINARY_DIR}/tests")
  if(T_SHARDS EQUAL 1)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
  else()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${T_NAME}.${i} COMMAND ${T_NAME} --gtest_color=no)
      set_tests_properties(${T_NAME}.${i} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
endfunction()

# Helpers that several test programs share, compiled once. STATIC for helpers that are called;
# OBJECT for sources every program must take whole, such as a test environment that registers
# itself when the program loads.
# qm_test_support(name STATIC|OBJECT SOURCES ... LIBS ...)
function(qm_test_support name kind)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${kind} ${S_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PUBLIC ${S_LIBS} GTest::gtest)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
  target_compile_options(${name} PRIVATE ${QUILLMARK_TEST_OPTIMIZATION})
  qm_warnings(${name})
endfunction()

# One folder of the application library as a static library: every .cpp and .h of the folder,
# includes addressed from app/ ("storage/files/file_writes.h"), all dependencies public since
# headers include headers. MOC runs Qt's meta-object compiler for the folder.
# qm_app_library(name [MOC] DEPS ... PUBLIC ... PRIVATE ...)
function(qm_app_library name)
  cmake_parse_arguments(L "MOC" "" "DEPS;PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  # The areas call each other through seams both ways, so some libraries depend on each other;
  # the linker scans such a group of archives up to four times.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC ${L_MOC}
                                           LINK_INTERFACE_MULTIPLICITY 4)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  qm_warnings(${name})
  qm_unity(${name})
  set_property(GLOBAL APPEND PROPERTY QM_APP_LIBRARIES ${name})
endfunction()
