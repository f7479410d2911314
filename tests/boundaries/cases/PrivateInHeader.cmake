include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
set(KADRIX_MODULE_high_ALL low)
