# vesk_module(NAME [DEPS lib...] [SOURCES extra...] [TEST_DEPS lib...])
#
# Makes the static library NAME from every *.cc of the current folder (tests,
# test support and benchmarks excepted) plus SOURCES, the library NAME_testing
# from every *_testing.cc (shared test support, kept out of the translator), the
# test executable NAME_tests from every *_test.cc, and, with VESK_BENCHMARKS,
# NAME_bench from every *_bench.cc. Tests and benchmarks link the test support
# of their own folder and of every folder in DEPS and TEST_DEPS.
# Include paths are relative to the repository root ("runtime/kav_output.h").
function(vesk_module name)
  cmake_parse_arguments(M "" "" "DEPS;SOURCES;TEST_DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(srcs ${all})
  list(FILTER srcs EXCLUDE REGEX "(_test|_testing|_bench|/main)\\.cc$")
  list(APPEND srcs ${M_SOURCES})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    if(VESK_PROFILE_STAMP)
      # Compiled with the training's counts: after it, and again after each one.
      add_dependencies(${name} vesk_profile_training)
      set_property(SOURCE ${srcs} APPEND PROPERTY OBJECT_DEPENDS ${VESK_PROFILE_STAMP})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()

  set(testing ${all})
  list(FILTER testing INCLUDE REGEX "_testing\\.cc$")
  if((VESK_TESTS OR VESK_BENCHMARKS) AND testing)
    add_library(${name}_testing STATIC ${testing})
    target_link_libraries(${name}_testing PUBLIC ${name})
  endif()
  set(testing_deps)
  foreach(dep ${name} ${M_DEPS} ${M_TEST_DEPS})
    if(TARGET ${dep}_testing)
      list(APPEND testing_deps ${dep}_testing)
    endif()
  endforeach()

  set(tests ${all})
  list(FILTER tests INCLUDE REGEX "_test\\.cc$")
  if(VESK_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${testing_deps} ${name} ${M_TEST_DEPS} GTest::gtest
                          GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()

  set(benches ${all})
  list(FILTER benches INCLUDE REGEX "_bench\\.cc$")
  if(VESK_BENCHMARKS AND benches)
    add_executable(${name}_bench ${benches})
    target_link_libraries(${name}_bench PRIVATE ${testing_deps} ${name} benchmark::benchmark
                          benchmark::benchmark_main)
  endif()
endfunction()
