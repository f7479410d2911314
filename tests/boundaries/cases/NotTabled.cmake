include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# A module the table does not know.
list(APPEND KADRIX_MODULES extra)
set(KADRIX_MODULE_extra_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/low")
set(KADRIX_MODULE_high_PUBLIC low)
set(KADRIX_MODULE_high_ALL low)
