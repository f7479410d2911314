include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# low's public headers carry a library and one of low's private headers.
set(KADRIX_MODULE_low_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/leaky")
set(KADRIX_MODULE_high_PUBLIC low)
set(KADRIX_MODULE_high_ALL low)
