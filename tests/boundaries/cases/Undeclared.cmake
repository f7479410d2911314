include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# high includes low without declaring it.
