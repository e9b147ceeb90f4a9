# The libraries of logic without a screen (the CAD reader and writers, the road engine and what
# they stand on) must build and be tested without Qt Widgets: a link to Widgets anywhere below one
# of them would let screen code creep back into them unnoticed. qm_without_widgets(targets...)
# names them; once the whole tree is configured, each one's link closure (every library it links,
# publicly or privately, through any chain and any generator expression) is written to
# widgets_free_closure.txt in the build folder, and the test app_widgets_free_check fails on each
# of them that reaches Qt Widgets, with the chain of links that brings it in.

# Any spelling of the Widgets module: the imported targets and the library file itself.
set(QM_WIDGETS_PATTERN "(^|[^A-Za-z0-9_])(Qt6?::Widgets[A-Za-z]*|libQt6Widgets)")

# The names an entry of a link list may hold (a target, "$<LINK_ONLY:target>",
# "$<LINK_LIBRARY:feature,a,b>", "$<$<CONFIG:Debug>:target>"): every word that could be one, to be
# looked up as a target. Conditions are taken as met, so that nothing hides behind one.
function(qm_link_entry_names entry out)
  string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" words "${entry}")
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# Writes "<target> <linked> <through>" lines: every target and Widgets spelling reached from
# `root`, each with the target whose link list named it (a breadth-first walk, so the chain a
# reader follows back is a shortest one).
function(qm_link_closure_lines root out)
  set(lines "")
  set(seen ${root})
  set(queue ${root})
  while(queue)
    list(POP_FRONT queue current)
    set(entries "")
    get_target_property(type ${current} TYPE)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      if(property STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(listed ${current} ${property})
      if(listed)
        list(APPEND entries ${listed})
      endif()
    endforeach()
    foreach(entry ${entries})
      qm_link_entry_names("${entry}" names)
      foreach(name ${names})
        if(name IN_LIST seen)
          continue()
        endif()
        if(name MATCHES "${QM_WIDGETS_PATTERN}" OR TARGET ${name})
          list(APPEND seen ${name})
          string(APPEND lines "${root} ${name} ${current}\n")
          if(TARGET ${name})
            get_target_property(aliased ${name} ALIASED_TARGET)
            if(aliased)
              string(APPEND lines "${root} ${aliased} ${name}\n")
              list(APPEND seen ${aliased})
              list(APPEND queue ${aliased})
            else()
              list(APPEND queue ${name})
            endif()
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(qm_without_widgets)
  set_property(GLOBAL APPEND PROPERTY QM_WITHOUT_WIDGETS ${ARGN})
endfunction()

# Run at the end of the top-level list, once the whole tree is configured and every link of
# the named targets is known.
function(qm_write_widgets_free_closure file)
  get_property(targets GLOBAL PROPERTY QM_WITHOUT_WIDGETS)
  set(text "")
  foreach(target ${targets})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "qm_without_widgets names ${target}, which is no target")
    endif()
    string(APPEND text "${target} ${target} -\n")
    qm_link_closure_lines(${target} lines)
    string(APPEND text "${lines}")
  endforeach()
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()
