# Configures, builds and runs the test suite with the sanitizers in a build folder of its own.
include(ProcessorCount)
ProcessorCount(cores)
if(cores EQUAL 0)
  set(cores 2)
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=Debug
    -DCANTOREL_SANITIZE=ON -DCANTOREL_SANITIZER_SUITE=OFF -DCANTOREL_BUILD_BENCHMARKS=OFF)
run(${CMAKE_COMMAND} --build ${BUILD_DIR} -j ${cores})
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
set(ENV{LSAN_OPTIONS} "suppressions=${SOURCE_DIR}/tests/lsan.supp")
run(${CMAKE_COMMAND} -E chdir ${BUILD_DIR} ctest --output-on-failure -j ${cores})
