include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
set(KADRIX_MODULE_high_PUBLIC low)
set(KADRIX_MODULE_high_ALL low)
set(KADRIX_MODULE_low_ALL high)
