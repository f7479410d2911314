include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# high's files include low, and libraries only low may include, in every spelling, declaring nothing.
set(KADRIX_MODULE_high_DIR "${CMAKE_CURRENT_LIST_DIR}/../modules/forbidden")
