include("${CMAKE_CURRENT_LIST_DIR}/Modules.cmake")
# high includes low by an absolute path, which only exists where the case runs.
get_filename_component(scratch "${STAMP}" DIRECTORY)
get_filename_component(case "${STAMP}" NAME_WE)
set(KADRIX_MODULE_high_DIR "${scratch}/${case}/high")
file(REAL_PATH "${KADRIX_MODULE_low_DIR}/Low.h" low_header)
file(WRITE "${KADRIX_MODULE_high_DIR}/Absolute.cpp" "#include \"${low_header}\"\n\nint absolute() { return low(); }\n")
