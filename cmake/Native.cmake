# Host build: the pure library, its unit tests, fuzz targets and the package builder.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(ZLIB REQUIRED)
# The package reader inflates blocks with zlib, and the packed texts are one zlib stream.
target_link_libraries(stub_pure PUBLIC ZLIB::ZLIB)

file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE stub_pure stub_warnings GTest::gtest GTest::gtest_main)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)

if(EXISTS ${PROJECT_SOURCE_DIR}/tools/stubpack/CMakeLists.txt)
  add_subdirectory(tools/stubpack)
endif()

if(STUB_FUZZ)
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*.cpp)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE stub_pure)
    # Each target runs for a short, fixed time so CI stays predictable. It
    # starts from the seeds kept in tests/fuzz/corpus/<target> and writes what
    # it finds to a folder of the build, never into the sources.
    set(found ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${found})
    set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    # Packages are larger than libFuzzer's default inputs: room for a few blocks.
    set(max_len 4096)
    if(name STREQUAL "package")
      set(max_len 65536)
    endif()
    add_test(NAME fuzz.${name}
             COMMAND fuzz_${name} -max_total_time=15 -rss_limit_mb=1024 -max_len=${max_len}
                     -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-${name}- ${found} ${seeds})
  endforeach()
endif()

# Layers point down: an #include of a higher layer's header fails this test
# (the layer order is in scripts/check-layers.py).
find_program(STUB_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME layers
         COMMAND ${STUB_SYSTEM_PYTHON} -m pytest -q -p no:cacheprovider ${PROJECT_SOURCE_DIR}/tests/layers)
