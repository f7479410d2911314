# kadrix_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per platform module and per application folder.
function(kadrix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${KADRIX_INCLUDE_ROOT})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kadrix_test(<name> SOURCES ... DEPS ...)
function(kadrix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kadrix_test_support GTest::gtest GTest::gmock)
  add_dependencies(${name} kadrix_bundle)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KADRIX_BUNDLE=${KADRIX_BUNDLE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()
