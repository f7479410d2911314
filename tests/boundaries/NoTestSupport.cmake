# cmake -DNM=<nm> -DBINARY=<file> -P NoTestSupport.cmake
# Fails when the binary holds a symbol of the test support (the program must link none of it),
# printing the first few such symbols one to a line.
cmake_minimum_required(VERSION 3.25)
set(test_support "(ui|dispatch)::testing::|photostest::")

execute_process(COMMAND "${NM}" -C "${BINARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${BINARY}")
endif()
string(REGEX MATCHALL "[^\n]*(${test_support})[^\n]*" found "${symbols}")
if(found)
  list(LENGTH found count)
  list(SUBLIST found 0 5 shown)
  foreach(symbol IN LISTS shown)
    message(NOTICE "test support symbol: ${symbol}")
  endforeach()
  message(FATAL_ERROR "${BINARY} links test support (${count} symbols)")
endif()
