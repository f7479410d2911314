# Sanitizer builds, each in its own build directory (see CMakePresets.json):
# "address" is AddressSanitizer with UndefinedBehaviorSanitizer, "thread" is
# ThreadSanitizer. The test programs carry the options and the suppressions
# (tests/support/TestMain.cpp); the generators run at build time get them in
# their environment. GCC's maybe-uninitialized analysis
# misfires on instrumented code, so sanitizer builds leave it to the plain build.
set(KADRIX_SANITIZE "" CACHE STRING "Sanitizer build: address (with undefined) or thread")
set(KADRIX_SANITIZER_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizers")
if(KADRIX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
                      -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
  set(KADRIX_SANITIZER_OPTIONS
    ASAN "detect_stack_use_after_return=1:strict_init_order=1"
    LSAN "suppressions='${KADRIX_SANITIZER_DIR}/lsan.supp':print_suppressions=0"
    UBSAN "print_stacktrace=1:halt_on_error=1")
elseif(KADRIX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=thread)
  set(KADRIX_SANITIZER_OPTIONS
    TSAN "suppressions='${KADRIX_SANITIZER_DIR}/tsan.supp':halt_on_error=1:second_deadlock_stack=1")
elseif(KADRIX_SANITIZE)
  message(FATAL_ERROR "KADRIX_SANITIZE is address or thread, not ${KADRIX_SANITIZE}")
endif()
# As environment variables (TSAN_OPTIONS=...) and as compile definitions (KADRIX_TSAN_OPTIONS="...").
set(KADRIX_SANITIZER_ENVIRONMENT)
set(KADRIX_SANITIZER_DEFINITIONS)
while(KADRIX_SANITIZER_OPTIONS)
  list(POP_FRONT KADRIX_SANITIZER_OPTIONS tool options)
  list(APPEND KADRIX_SANITIZER_ENVIRONMENT "${tool}_OPTIONS=${options}")
  list(APPEND KADRIX_SANITIZER_DEFINITIONS "KADRIX_${tool}_OPTIONS=\"${options}\"")
endwhile()

# kadrix_tool_command(<out> [NAME=VALUE...]): the command that runs a program built here at
# build time, with the sanitizers' settings and the given ones in its environment. "--" ends the
# settings, so a program whose path holds "=" is still the program.
function(kadrix_tool_command out)
  set(${out} ${CMAKE_COMMAND} -E env ${KADRIX_SANITIZER_ENVIRONMENT} ${ARGN} -- PARENT_SCOPE)
endfunction()

# Compiler warnings for every target of the project, executables and tools
# included; KADRIX_WERROR turns them into errors (CI builds that way).
add_library(kadrix_warnings INTERFACE)
target_compile_options(kadrix_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  $<$<BOOL:${KADRIX_WERROR}>:-Werror>)

include("${CMAKE_CURRENT_LIST_DIR}/ModuleTable.cmake")

# kadrix_module_headers(<target>): the target's folder becomes its public
# include directory under the folder's name ("ui/View.h"), through a link in
# the build tree. Nothing else of the source tree is on any include path, so a
# header of a module compiles only where that module is linked.
function(kadrix_module_headers target)
  get_filename_component(module "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(dir "${CMAKE_BINARY_DIR}/include/${target}")
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${dir}/${module}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${dir}")
endfunction()

# kadrix_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per platform module and per application folder. DEPS are
# the modules its headers include, PRIVATE_DEPS those only its sources include.
function(kadrix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  kadrix_module_headers(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} kadrix_warnings)
  kadrix_register_module(${name})
endfunction()

# kadrix_test(<name> SOURCES ... DEPS ...)
# A test of views gets the view test helpers with the view toolkit.
function(kadrix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(kadrix_ui IN_LIST ARG_DEPS)
    list(APPEND ARG_DEPS kadrix_ui_testing)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kadrix_test_support GTest::gtest GTest::gmock kadrix_warnings)
  add_dependencies(${name} kadrix_bundle)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KADRIX_BUNDLE=${KADRIX_BUNDLE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# Fails the configuration when a compiled target of the project does not link
# kadrix_warnings, so a new executable or tool cannot slip past the flags.
function(kadrix_check_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(NOT "kadrix_warnings" IN_LIST libs)
        message(FATAL_ERROR "${target} does not link kadrix_warnings")
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kadrix_check_warnings(${subdir})
  endforeach()
endfunction()
