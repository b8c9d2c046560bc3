# velm_add_test(NAME SOURCES... [LIBS libs...])
# Builds one GoogleTest binary, links it with the test-support library and the
# given project libraries, and registers its tests with ctest.
include(GoogleTest)
function(velm_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE velm_test_support ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  velm_warnings(${name})
  # Test files compile in batches (each header read once a batch), in every build.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # The code under test keeps the build's optimisation; the test bodies need
  # little, and compile much faster without it.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  velm_plain_links(${name})
  # A cross build lists the tests when ctest runs, under the emulator (wine)
  # and the environment ctest is given, not while building.
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                         DISCOVERY_MODE PRE_TEST)
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
