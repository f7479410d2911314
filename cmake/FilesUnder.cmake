# kadrix_files_under(<out> <dir> [CONFIGURE_DEPENDS] <pattern>...): the files at any depth under
# dir whose names match a pattern ("*.h"), as paths relative to dir. Only the patterns are
# patterns: a "[2024]", "*" or "?" in dir's own path is matched as the name it is. Relative
# results keep a ";" in dir's path out of the list.
function(kadrix_files_under out dir)
  cmake_parse_arguments(ARG "CONFIGURE_DEPENDS" "" "" ${ARGN})
  set(depends)
  if(ARG_CONFIGURE_DEPENDS)
    set(depends CONFIGURE_DEPENDS)
  endif()
  # From the first escaped name on, each name is matched against the entries of its folder,
  # which hold no "..": the folder is taken as the file system resolves it.
  file(REAL_PATH "${dir}" dir)
  string(REGEX REPLACE "([][*?])" "[\\1]" literal "${dir}")
  set(files)
  foreach(pattern IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found RELATIVE "${dir}" ${depends} "${literal}/${pattern}")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
