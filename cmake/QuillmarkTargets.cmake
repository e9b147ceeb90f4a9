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

# Precompiled headers. Reading the Qt, standard-library, JSON and test-framework headers took most
# of every compile, so each flavour of compile parses them once: a donor target builds the header
# and every target of its flavour reuses it. The compiler takes a precompiled header only where the
# options and macros that reach its headers match, so a flavour is a set of targets compiled alike:
# the application's static libraries (the build's own level, line tables where the link check
# wants them) and the test programs with their helpers (unoptimised, QtTest, GoogleTest). A
# mismatch does not pass silently: clang refuses such a header with an error, and GCC, which would
# parse the headers again instead, gets -Winvalid-pch from CMake, which the build's -Werror makes
# an error. With GCC and clang; another compiler reads the headers as before.
set(QM_PCH_COMMON_HEADERS
  <algorithm> <any> <array> <chrono> <cmath> <cstddef> <cstdint> <functional> <limits> <map>
  <memory> <numbers> <optional> <set> <span> <stdexcept> <string> <string_view> <utility>
  <variant> <vector> <nlohmann/json.hpp>
  <QString> <QWidget> <QVBoxLayout> <QHBoxLayout> <QPainter> <QLabel> <QPushButton> <QPointer>
  <QPainterPath> <QColor> <QScrollArea> <QMouseEvent> <QTimer> <QImage> <QPointF> <QLineEdit>
  <QEvent>)
set(QM_PCH_TEST_HEADERS ${QM_PCH_COMMON_HEADERS}
  <filesystem> <fstream> <gtest/gtest.h> <QTest> <QTemporaryDir> <QFile> <QDir> <QApplication>
  <QBuffer> <QAbstractButton> <QComboBox> <QCheckBox> <QSlider> <QToolButton>)
if(QUILLMARK_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(QM_PCH ON)
else()
  set(QM_PCH OFF)
endif()

# A target that only builds one precompiled header for others to reuse. The compiler rejects the
# header where a macro defined on the command line when it was built is not defined alike, but lets
# a target define more macros (GCC only as long as the headers never mention them). So the donor
# takes only the include folders of INCLUDES_OF (not their QT_*_LIB macros, which the libraries of
# one flavour do not share), links LIBS (whose macros every target of the flavour must then have
# too) and defines DEFINITIONS, which qm_pch_reuse hands every target that reuses the header. Its
# one source is empty.
# qm_pch_donor(name HEADERS ... [LIBS ...] [INCLUDES_OF ...] [DEFINITIONS ...] [OPTIONS ...])
function(qm_pch_donor name)
  if(NOT QM_PCH)
    return()
  endif()
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;INCLUDES_OF;DEFINITIONS;OPTIONS" ${ARGN})
  set(anchor ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// The precompiled header of ${name} is built with this file.\n")
  add_library(${name} OBJECT ${anchor})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF QM_PCH_DEFINITIONS "${P_DEFINITIONS}")
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  foreach(lib ${P_INCLUDES_OF})
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_compile_definitions(${name} PRIVATE ${P_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${P_OPTIONS} ${QM_PCH_BUILD_OPTIONS})
  qm_warnings(${name})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# Compiles the target's sources with the donor's precompiled header. ccache caches such compiles
# only when it can tell the header from the command line: in depend mode, which the build uses
# (top-level CMakeLists.txt), it finds the header beside the -include file and hashes it, since
# the compiler's dependency output leaves it out; in preprocessor mode GCC would mark it in the
# preprocessed text (-fpch-preprocess, kept for a build whose launcher turns depend mode off).
# clang's header must not carry the time it was built (-fno-pch-timestamp), which would differ
# between builds and clones and which clang would otherwise check against its inputs. The
# sloppiness ccache also needs is set in scripts/env.sh.
# The target's file of moc output uses the header too: only targets with meta-objects keep their
# moc step (cmake/QuillmarkMoc.cmake), so the file is never empty, and it includes the Qt headers
# of its classes, which the header holds: with it a moc file compiles in less than half the time.
# (QM_PCH_BUILD_OPTIONS go to the donor, QM_PCH_CACHE_OPTIONS to the targets that reuse it.)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QM_PCH_BUILD_OPTIONS "")
  set(QM_PCH_CACHE_OPTIONS -fpch-preprocess)
else()
  set(QM_PCH_BUILD_OPTIONS "SHELL:-Xclang -fno-pch-timestamp")
  set(QM_PCH_CACHE_OPTIONS "SHELL:-Xclang -fno-pch-timestamp")
endif()
function(qm_pch_reuse target donor)
  if(QM_PCH)
    target_precompile_headers(${target} REUSE_FROM ${donor})
    get_target_property(definitions ${donor} QM_PCH_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${definitions})
    target_compile_options(${target} PRIVATE ${QM_PCH_CACHE_OPTIONS})
  endif()
endfunction()

# Compiles the target's sources in the groups that scripts/unity-groups wrote into
# cmake/unity_groups.cmake (QM_UNITY_GROUPS_<target>: groups split by "|", files by ","); sources
# in no group compile alone.
# Each group is one source of our own in the target's build folder that includes its members by
# their path relative to it. CMake's own unity sources name the members by the clone's absolute
# path, and ccache's depend mode hashes a source's text: a second clone would have found none of
# the groups in the cache. Relative, the text is the same in every clone. The members stay in the
# target, so the meta-object compiler still scans them and an editor still lists them, but are
# not compiled on their own (HEADER_FILE_ONLY); the group's dependency output names them, so
# editing one rebuilds its group.
function(qm_unity target)
  if(NOT QUILLMARK_UNITY OR NOT DEFINED QM_UNITY_GROUPS_${target})
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a class whose member's type sits in a source's anonymous namespace for one shared
    # between files once the source is part of a unit; within one source it is sound.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # The groups are written once the folder is read to its end, so that sources and source
  # properties set after the target was made count too, and all at once: a source's properties
  # belong to the folder, not to one target (see qm_unity_write).
  get_property(targets DIRECTORY PROPERTY QM_UNITY_TARGETS)
  if(NOT targets)
    cmake_language(DEFER CALL qm_unity_write)
  endif()
  set_property(DIRECTORY APPEND PROPERTY QM_UNITY_TARGETS ${target})
endfunction()

# The target's C++ sources that may go into a group, absolute, in the target's order (which a
# group keeps): all but what CMake's unity build leaves out too, such as a source with compile
# settings of its own.
function(qm_unity_candidates target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(candidates "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx|c\\+\\+)$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    set(alone OFF)
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY)
      get_source_file_property(value "${path}" ${property})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${path}" ${property})
      if(NOT value STREQUAL "NOTFOUND")
        set(alone ON)
      endif()
    endforeach()
    if(NOT alone)
      list(APPEND candidates "${path}")
    endif()
  endforeach()
  set(${out} "${candidates}" PARENT_SCOPE)
endfunction()

# One unit: the text is written only when it changes, so that configuring again rebuilds nothing.
function(qm_unity_unit target unit members)
  get_filename_component(unity_dir "${unit}" DIRECTORY)
  set(text "/* One translation unit of ${target}, written by qm_unity. */\n\n")
  foreach(path ${members})
    file(RELATIVE_PATH relative "${unity_dir}" "${path}")
    string(APPEND text "#include \"${relative}\"\n\n")
  endforeach()
  file(CONFIGURE OUTPUT "${unit}" CONTENT "${text}" @ONLY)
endfunction()

# Writes the units of every target of the folder that has groups. HEADER_FILE_ONLY, like every
# source property, holds for all targets of the folder, so a source that one target groups and
# another of the folder compiles alone (a shared helper, a target without groups) is compiled in
# that other one through a unit of its own.
function(qm_unity_write)
  get_property(unity_targets DIRECTORY PROPERTY QM_UNITY_TARGETS)
  set(grouped "")
  foreach(target ${unity_targets})
    qm_unity_candidates(${target} candidates_${target})
  endforeach()
  foreach(target ${unity_targets})
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(unity_dir "${binary_dir}/${target}_unity")
    set(written "")
    get_target_property(sources ${target} SOURCES)
    set(in_groups_${target} "")
    string(REGEX MATCHALL "[^|]+" groups "${QM_UNITY_GROUPS_${target}}")
    set(index 0)
    foreach(group ${groups})
      string(REPLACE "," ";" files "${group}")
      set(wanted "")
      foreach(file ${files})
        get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${source_dir}")
        list(APPEND wanted "${path}")
      endforeach()
      # A member the list names but the target no longer has (a stale list) is left out.
      set(members "")
      foreach(path ${candidates_${target}})
        if(path IN_LIST wanted)
          list(APPEND members "${path}")
        endif()
      endforeach()
      if(members)
        set(unit "${unity_dir}/${target}_${index}.cxx")
        qm_unity_unit(${target} "${unit}" "${members}")
        list(APPEND written "${unit}")
        list(APPEND in_groups_${target} ${members})
        list(APPEND grouped ${members})
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
    # The units come first, as CMake's unity build put them: the objects link in that order, and
    # so the tests of a program register, and run, in the order they always did.
    set_property(TARGET ${target} PROPERTY SOURCES ${written} ${sources})
    set_property(DIRECTORY APPEND PROPERTY QM_UNITY_WRITTEN ${written})
  endforeach()
  list(REMOVE_DUPLICATES grouped)

  # The folder's other compiles of the grouped sources.
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(index 0)
    set(placed "")
    foreach(source ${sources})
      list(APPEND placed "${source}")
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      if(path IN_LIST grouped AND NOT path IN_LIST in_groups_${target})
        # In the source's own place, where it compiled before.
        set(unit "${binary_dir}/${target}_unity/${target}_alone_${index}.cxx")
        qm_unity_unit(${target} "${unit}" "${path}")
        list(APPEND placed "${unit}")
        set_property(DIRECTORY APPEND PROPERTY QM_UNITY_WRITTEN "${unit}")
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    if(index GREATER 0)
      set_property(TARGET ${target} PROPERTY SOURCES ${placed})
    endif()
  endforeach()
  if(grouped)
    set_source_files_properties(${grouped} PROPERTIES HEADER_FILE_ONLY ON)
  endif()

  # Units of groups that are gone would only confuse whoever looks in the folder.
  get_property(written DIRECTORY PROPERTY QM_UNITY_WRITTEN)
  foreach(target ${targets})
    get_target_property(binary_dir ${target} BINARY_DIR)
    file(GLOB old "${binary_dir}/${target}_unity/*.cxx")
    foreach(unit ${old})
      if(NOT unit IN_LIST written)
        file(REMOVE "${unit}")
      endif()
    endforeach()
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
# the plug-in's native tests and the toolkit's, runner's and platform's tests, whose libraries are
# small beside the application's.
# WITHOUT_WIDGETS: a program of logic that must be tested without Qt Widgets (the CAD reader and
# writers, the road engine) links neither Widgets nor the modules the shared test header needs,
# and so compiles without that header; the link check of such libraries holds the program too.
function(qm_test)
  cmake_parse_arguments(T "SANITIZED;WITHOUT_WIDGETS" "NAME;LABEL;TIMEOUT;SHARDS;MAIN" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_MAIN)
    set(main qm_test_main_${T_MAIN})
  else()
    set(main GTest::gtest_main)
  endif()
  # Every program links the Qt modules whose macros QtTest's headers test, so that all of them
  # share the one precompiled header of the test programs.
  if(T_WITHOUT_WIDGETS)
    set(qt_modules "")
    qm_without_widgets(${T_NAME})
  else()
    set(qt_modules ${QM_TEST_QT_MODULES})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest ${main} Threads::Threads
                                          ${qt_modules})
  # Test helpers of other folders are included from the source root ("tests/app/..."), the
  # application's headers from app/ even where the test links none of their libraries.
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
  qm_warnings(${T_NAME})
  # The test code itself runs briefly and compiles in far less time unoptimised; the code under
  # test keeps the build's own level.
  target_compile_options(${T_NAME} PRIVATE ${QUILLMARK_TEST_OPTIMIZATION})
  qm_unity(${T_NAME})
  if(NOT T_WITHOUT_WIDGETS)
    qm_pch_reuse(${T_NAME} qm_pch_tests)
  endif()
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

# A test of the program as the runner assembles it: the built application library and plug-in
# loaded on one engine, driven with real mouse and key events.
# SHARDS runs its cases in n CTest tests side by side; each shard starts the whole program once, so
# only programs whose cases take far longer than that start are split.
# qm_program_test(NAME name LABEL label [SHARDS n] SOURCES ...)
function(qm_program_test)
  cmake_parse_arguments(P "" "NAME;LABEL;SHARDS" "SOURCES" ${ARGN})
  if(NOT P_SHARDS)
    set(P_SHARDS 1)
  endif()
  qm_test(NAME ${P_NAME} LABEL ${P_LABEL} MAIN gui SHARDS ${P_SHARDS} SOURCES ${P_SOURCES}
    LIBS quillmark_embedding qm_runner_location Qt6::Core Qt6::Gui Qt6::Network Qt6::Test
      Qt6::Widgets)
  target_include_directories(${P_NAME} PRIVATE
    ${PROJECT_SOURCE_DIR}/toolkit ${PROJECT_SOURCE_DIR}/toolkit/embedding)
  # The program reads its asset bundle (fonts, the legacy Bengali table) beside the library.
  add_dependencies(${P_NAME} app quillmark_windows_plugin qm_assets)
endfunction()

# The test programs' precompiled header: QtTest's headers change with QT_GUI_LIB, QT_WIDGETS_LIB
# and QT_NETWORK_LIB, so every test program and helper is compiled with all three modules.
set(QM_TEST_QT_MODULES Qt6::Widgets Qt6::Network Qt6::Test)
function(qm_pch_test_donor)
  qm_pch_donor(qm_pch_tests HEADERS ${QM_PCH_TEST_HEADERS}
    LIBS ${QM_TEST_QT_MODULES} GTest::gtest Threads::Threads nlohmann_json::nlohmann_json
    OPTIONS ${QUILLMARK_TEST_OPTIMIZATION})
endfunction()

# Helpers that several test programs share, compiled once. STATIC for helpers that are called;
# OBJECT for sources every program must take whole, such as a test environment that registers
# itself when the program loads.
# qm_test_support(name STATIC|OBJECT SOURCES ... LIBS ...)
function(qm_test_support name kind)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${kind} ${S_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PUBLIC ${S_LIBS} GTest::gtest PRIVATE ${QM_TEST_QT_MODULES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
  target_compile_options(${name} PRIVATE ${QUILLMARK_TEST_OPTIMIZATION})
  qm_warnings(${name})
  qm_pch_reuse(${name} qm_pch_tests)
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
  qm_pch_reuse(${name} qm_pch_app)
  set_property(GLOBAL APPEND PROPERTY QM_APP_LIBRARIES ${name})
endfunction()
