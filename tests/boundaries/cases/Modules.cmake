# The two fixture modules; each case sets what they declare.
set(KADRIX_MODULES high low)
set(KADRIX_MODULE_high_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/high")
set(KADRIX_MODULE_low_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/low")
