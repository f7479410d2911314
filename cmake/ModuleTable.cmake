# The module table in docs/architecture.md is the build's: every module folder's includes
# must match what its targets declare, and that must match the folder's line of the table.
# kadrix_library registers each module folder; kadrix_module_table(), called once every
# folder is added, writes what the targets declare and has cmake/CheckModuleTable.cmake
# compare it with the includes and the table whenever a file of a module changes, before any
# module compiles, so a module that includes an undeclared one does not build.

include("${CMAKE_CURRENT_LIST_DIR}/FilesUnder.cmake")

function(kadrix_register_module target)
  set_property(GLOBAL APPEND PROPERTY KADRIX_MODULE_TARGETS ${target})
endfunction()

# The modules among a target's link libraries: "kadrix_ui" gives "ui".
function(kadrix_modules_among out libraries modules)
  set(found)
  foreach(library IN LISTS libraries)
    if(library MATCHES "^kadrix_(.+)$" AND CMAKE_MATCH_1 IN_LIST modules)
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kadrix_module_table)
  get_property(module_targets GLOBAL PROPERTY KADRIX_MODULE_TARGETS)
  set(modules)
  foreach(module_target IN LISTS module_targets)
    get_target_property(dir ${module_target} SOURCE_DIR)
    get_filename_component(module "${dir}" NAME)
    list(APPEND modules ${module})
  endforeach()

  set(input "set(KADRIX_MODULES ${modules})\nset(KADRIX_INCLUDE_ROOT \"${CMAKE_BINARY_DIR}/include\")\n")
  set(files)
  foreach(module_target IN LISTS module_targets)
    get_target_property(dir ${module_target} SOURCE_DIR)
    get_filename_component(module "${dir}" NAME)
    set(public)
    set(all)
    # Every target of the folder speaks for the module (app's library and the program).
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(linked ${target} LINK_LIBRARIES)
      kadrix_modules_among(found "${linked}" "${modules}")
      list(APPEND all ${found})
      if(target IN_LIST module_targets)
        get_target_property(passed_on ${target} INTERFACE_LINK_LIBRARIES)
        kadrix_modules_among(found "${passed_on}" "${modules}")
        list(APPEND public ${found})
      endif()
    endforeach()
    list(REMOVE_ITEM all ${module})
    list(REMOVE_DUPLICATES all)
    list(REMOVE_DUPLICATES public)
    string(APPEND input "set(KADRIX_MODULE_${module}_DIR \"${dir}\")\n"
                        "set(KADRIX_MODULE_${module}_PUBLIC ${public})\n"
                        "set(KADRIX_MODULE_${module}_ALL ${all})\n")
    kadrix_files_under(sources "${dir}" CONFIGURE_DEPENDS "*.h" "*.hpp" "*.inl" "*.cpp" "*.cc")
    list(TRANSFORM sources PREPEND "${dir}/")
    list(APPEND files ${sources})
  endforeach()

  set(input_file "${CMAKE_BINARY_DIR}/module-table/declared.cmake")
  set(stamp "${CMAKE_BINARY_DIR}/module-table/checked.stamp")
  set(table "${CMAKE_SOURCE_DIR}/docs/architecture.md")
  set(script "${CMAKE_SOURCE_DIR}/cmake/CheckModuleTable.cmake")
  file(CONFIGURE OUTPUT "${input_file}" CONTENT "${input}")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input_file} -DTABLE=${table} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${files} "${input_file}" "${table}" "${script}"
    COMMENT "Checking the module table" VERBATIM)
  add_custom_target(kadrix_module_table ALL DEPENDS "${stamp}")
  foreach(target IN LISTS module_targets)
    add_dependencies(${target} kadrix_module_table)
  endforeach()
endfunction()
