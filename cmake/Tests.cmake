include(GoogleTest)

# Fixture builders and the headless harness shared by every test program.
file(GLOB_RECURSE support_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
# The test programs' main (each test in a working folder of its own) goes into each program.
set(test_main ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
list(REMOVE_ITEM support_srcs ${test_main})
if(NOT support_srcs)
  set(support_srcs ${CMAKE_BINARY_DIR}/generated/empty_support.cpp)
  file(WRITE ${support_srcs} "// no sources yet\n")
endif()
add_library(morva_testsupport STATIC ${support_srcs})
target_include_directories(morva_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(morva_testsupport PUBLIC morva_engine GTest::gtest PkgConfig::LIBPNG PkgConfig::VORBISENC)
target_compile_definitions(morva_testsupport PUBLIC
  MORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MORVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
# Test and fuzz code is compiled with -O1 and line tables only (stack traces still name file and
# line): with the build type's full debug information and -O2 each test file took nearly twice
# as long to compile. The engine's libraries keep the build type's flags, and so does the
# benchmarks' own code (timed loops), which gets line tables only.
set(test_code_flags $<$<COMPILE_LANGUAGE:CXX>:-O1 -g1>)
target_compile_options(morva_testsupport PRIVATE ${test_code_flags})
# GoogleTest's headers dominate the compile time of the test programs: compile them once.
target_precompile_headers(morva_testsupport PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <cstdint> <cstring> <string> <vector> <memory> <functional>)

# One test program per folder below tests/ (support and golden excepted).
file(GLOB test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*)
# The sample game plays whole through in some tests, a few minutes of work each: a machine busy
# with other work runs them several times slower, and the checked builds slower still. The
# time-out only stops a test that hangs.
set(test_timeout 1200)
if(MORVA_SANITIZE OR MORVA_TSAN)
  set(test_timeout 3000)
endif()
foreach(dir IN LISTS test_dirs)
  get_filename_component(mod ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR mod STREQUAL "support" OR mod STREQUAL "golden" OR mod STREQUAL "data")
    continue()
  endif()
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT tsrcs)
    continue()
  endif()
  add_executable(test_${mod} ${tsrcs} ${test_main})
  target_link_libraries(test_${mod} PRIVATE morva_testsupport GTest::gtest GTest::gmock)
  target_compile_options(test_${mod} PRIVATE ${test_code_flags})
  target_precompile_headers(test_${mod} REUSE_FROM morva_testsupport)
  if(mod STREQUAL "core" OR mod STREQUAL "e2e" OR mod STREQUAL "sound" OR mod STREQUAL "movie" OR mod STREQUAL "concert")
    # Their start-up tests play the sample game of build/game/ (sound reads its music; the
    # concert's play screen is drawn with its art).
    add_dependencies(test_${mod} sample_game)
  endif()
  # The programs whose tests play the sample game in real time start theirs first, so that a
  # run in parallel does not end waiting for one of them alone (once ctest has timed a run, it
  # orders by the times it saw).
  set(test_cost 0)
  if(mod STREQUAL "e2e" OR mod STREQUAL "app")
    set(test_cost 100)
  endif()
  gtest_discover_tests(test_${mod} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES TIMEOUT ${test_timeout} COST ${test_cost})
endforeach()

# The scripted screen-effect plug-in of the host's tests, with every export and without GetCaps.
foreach(variant effect_scripted effect_nocaps)
  add_library(${variant} MODULE ${PROJECT_SOURCE_DIR}/tests/data/effect_scripted/scripted_effect.cpp)
  target_include_directories(${variant} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${variant} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_plugins)
  add_dependencies(test_graphics ${variant})
endforeach()
target_compile_definitions(effect_nocaps PRIVATE SCRIPTED_NO_CAPS)
add_dependencies(test_graphics mosaic)

# Benchmarks: one program per file, built but never run by the tests.
if(MORVA_BENCH)
  # Every report names the instruction sets and the vector code it ran with (compiled once for
  # all of them).
  add_library(morva_benchcommon STATIC ${PROJECT_SOURCE_DIR}/bench/common/machine_context.cpp
              ${PROJECT_SOURCE_DIR}/bench/common/board_bench.cpp)
  target_include_directories(morva_benchcommon PUBLIC ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(morva_benchcommon PUBLIC morva_testsupport benchmark::benchmark)
  target_compile_options(morva_benchcommon PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-g1>)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS bench_srcs)
    get_filename_component(n ${src} NAME_WE)
    add_executable(bench_${n} ${src})
    target_link_libraries(bench_${n} PRIVATE morva_benchcommon)
    target_compile_options(bench_${n} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-g1>)
  endforeach()
  add_dependencies(bench_effect_plugin_frame mosaic)
  add_dependencies(bench_movie_decode film_surface bench_movie_data)
endif()

# Fuzz targets: each file defines LLVMFuzzerTestOneInput (and may define FuzzSeeds()).
# With clang and MORVA_LIBFUZZER they become libFuzzer programs; otherwise each is linked
# with a replay driver that runs its seeds and a fixed series of mutations of them as a test.
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
list(FILTER fuzz_srcs EXCLUDE REGEX "/fuzz/(replay_main|libfuzzer_init)\\.cpp$")
foreach(src IN LISTS fuzz_srcs)
  get_filename_component(n ${src} NAME_WE)
  if(MORVA_LIBFUZZER)
    add_executable(fuzz_${n} ${src} ${PROJECT_SOURCE_DIR}/fuzz/libfuzzer_init.cpp)
    target_compile_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(fuzz_${n} PRIVATE MORVA_FUZZ_LIBFUZZER=1)
    target_link_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${n} ${src} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz.${n} COMMAND fuzz_${n} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${n})
    set_tests_properties(fuzz.${n} PROPERTIES TIMEOUT 600)
  endif()
  target_link_libraries(fuzz_${n} PRIVATE morva_testsupport)
endforeach()

# The movie library of the movie tests (all exports, and one without FilmSurface_IsPlaying).
foreach(variant film_fake film_fake_partial)
  add_library(${variant} MODULE ${PROJECT_SOURCE_DIR}/tests/data/movie_fake/fake_film.cpp)
  target_include_directories(${variant} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${variant} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_plugins)
  if(TARGET test_movie)
    add_dependencies(test_movie ${variant})
  endif()
endforeach()
target_compile_definitions(film_fake_partial PRIVATE FAKE_FILM_NO_ISPLAYING)
# The movie library's fuzz target loads the library from the build folder and encodes its
# seed with the sample game's movie encoder.
if(TARGET fuzz_movie_file)
  add_dependencies(fuzz_movie_file film_surface)
  target_include_directories(fuzz_movie_file PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(fuzz_movie_file PRIVATE PkgConfig::FFMPEG)
endif()

# The floors of src/ (src/LAYERS): every include, and the symbols each room's library takes
# from the others, run downward only.
add_test(NAME Layers.Includes COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers)
add_test(NAME Layers.Symbols COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers ${CMAKE_BINARY_DIR})
