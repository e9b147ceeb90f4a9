# nlohmann/json.hpp ends with two user-defined literals, `_json` and `_json_pointer`: ordinary
# inline functions whose bodies call `nlohmann::json::parse` and the JSON pointer's parser. A
# compiler instantiates every template an inline function's body uses, called or not, so each
# unit that includes the header (the precompiled header holds it: nearly every unit) instantiates
# the whole parser of `nlohmann::json` at its end: about half a CPU-second a unit with GCC and
# more with clang, over a thousand units a build. The code never uses the literals (it reads JSON
# through `nlohmann::ordered_json` and calls `parse` where it parses), so the build includes a
# copy of the installed header without them, made here from the installed one; the rest of the
# library (nlohmann/detail/...) is included from where it is installed. Should the installed
# header not have the literals where this expects them, the installed header is used as it is.
#
# QM_LEAN_JSON_INCLUDE: the folder holding the copy (nlohmann/json.hpp), empty when there is none.
set(QM_LEAN_JSON_INCLUDE "")
get_target_property(qm_json_includes nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_file(QM_INSTALLED_JSON_HPP nlohmann/json.hpp HINTS ${qm_json_includes} NO_CACHE)
if(QM_INSTALLED_JSON_HPP)
  file(READ "${QM_INSTALLED_JSON_HPP}" qm_json_text)
  set(qm_literals_begin "inline namespace literals\n{\ninline namespace json_literals\n{")
  set(qm_literals_end "}  // namespace json_literals\n}  // namespace literals\n")
  set(qm_global_udls
    "    using nlohmann::literals::json_literals::operator \"\" _json; // NOLINT(misc-unused-using-decls,google-global-names-in-headers)\n    using nlohmann::literals::json_literals::operator \"\" _json_pointer; //NOLINT(misc-unused-using-decls,google-global-names-in-headers)\n")
  string(FIND "${qm_json_text}" "${qm_literals_begin}" qm_begin)
  string(FIND "${qm_json_text}" "${qm_literals_end}" qm_end)
  string(FIND "${qm_json_text}" "${qm_global_udls}" qm_udls)
  if(qm_begin GREATER -1 AND qm_end GREATER qm_begin AND qm_udls GREATER qm_end)
    string(LENGTH "${qm_literals_end}" qm_end_length)
    math(EXPR qm_after "${qm_end} + ${qm_end_length}")
    string(SUBSTRING "${qm_json_text}" 0 ${qm_begin} qm_head)
    string(SUBSTRING "${qm_json_text}" ${qm_after} -1 qm_tail)
    string(REPLACE "${qm_global_udls}" "" qm_tail "${qm_tail}")
    set(qm_lean "// Made by the build from ${QM_INSTALLED_JSON_HPP}, without its two\n")
    string(APPEND qm_lean "// user-defined literals (cmake/QuillmarkLeanJson.cmake).\n")
    string(APPEND qm_lean "${qm_head}${qm_tail}")
    set(QM_LEAN_JSON_INCLUDE ${CMAKE_BINARY_DIR}/lean-json)
    # Written only when it changes, so that a new configure does not rebuild every unit.
    set(qm_lean_file ${QM_LEAN_JSON_INCLUDE}/nlohmann/json.hpp)
    set(qm_written "")
    if(EXISTS ${qm_lean_file})
      file(READ ${qm_lean_file} qm_written)
    endif()
    if(NOT qm_written STREQUAL qm_lean)
      file(WRITE ${qm_lean_file} "${qm_lean}")
    endif()
    include_directories(BEFORE SYSTEM ${QM_LEAN_JSON_INCLUDE})
  else()
    message(STATUS "nlohmann/json.hpp: literals not where expected; using the installed header")
  endif()
endif()
