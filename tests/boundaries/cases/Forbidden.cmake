include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# high's files include low, and libraries only low may include, in every spelling, declaring nothing.
set(KADRIX_MODULE_high_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/forbidden")

# Include folders as the build links them, for a climb out of one into another.
get_filename_component(scratch "${STAMP}" DIRECTORY)
get_filename_component(case "${STAMP}" NAME_WE)
set(KADRIX_INCLUDE_ROOT "${scratch}/${case}/include")
foreach(module IN LISTS KADRIX_MODULES)
  file(MAKE_DIRECTORY "${KADRIX_INCLUDE_ROOT}/kadrix_${module}")
  file(CREATE_LINK "${KADRIX_MODULE_${module}_DIR}" "${KADRIX_INCLUDE_ROOT}/kadrix_${module}/${module}" SYMBOLIC)
endforeach()
