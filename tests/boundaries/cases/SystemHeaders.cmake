include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# high includes system headers in folders named like modules, which it does not declare.
list(APPEND KADRIX_MODULES net sensors)
set(KADRIX_MODULE_high_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/system")
set(KADRIX_MODULE_net_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/net")
set(KADRIX_MODULE_sensors_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/sensors")
set(KADRIX_MODULE_high_ALL low)
