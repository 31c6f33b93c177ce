# The sample game: assembled from demo/ into build/game/ with morva beside it, in every build,
# so that scripts/run has a game to play. (Included by tools/CMakeLists.txt.)

# The tool builds scenarios and archives with the test fixtures' builders, compiled here
# without the test framework.
target_sources(build_sample_game PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/support/script_builder.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/archive_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/epa_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/graphic_bin_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ogg_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/fontdata_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/anm_writer.cpp)
# The sample game's parts (tools/sample/pack.h): one source file each, all linked in.
file(GLOB sample_parts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sample/*.cpp)
target_sources(build_sample_game PRIVATE ${sample_parts})
target_link_libraries(build_sample_game PRIVATE PkgConfig::VORBISENC PkgConfig::FFMPEG)
target_include_directories(build_sample_game PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(build_sample_game PRIVATE MORVA_BUILDER_STANDALONE)

set(MORVA_GAME_DIR ${CMAKE_BINARY_DIR}/game)
file(GLOB_RECURSE demo_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/demo/*)
set(game_files GAME.ini Install.ini archive.ini archive.dat BGM.dat SE.dat voice.dat movie.dat GameData.dat)
list(TRANSFORM game_files PREPEND ${MORVA_GAME_DIR}/ OUTPUT_VARIABLE game_outputs)

add_custom_command(OUTPUT ${game_outputs}
  COMMAND build_sample_game ${PROJECT_SOURCE_DIR}/demo ${MORVA_GAME_DIR}
  DEPENDS build_sample_game ${demo_sources}
  COMMENT "Building the sample game into ${MORVA_GAME_DIR}"
  VERBATIM)
add_custom_command(OUTPUT ${MORVA_GAME_DIR}/morva
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:morva> ${MORVA_GAME_DIR}/morva
  DEPENDS morva
  VERBATIM)
# The screen-effect plug-in the sample game's GAME.ini names, beside the program.
add_custom_command(OUTPUT ${MORVA_GAME_DIR}/mosaic.so
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:mosaic> ${MORVA_GAME_DIR}/mosaic.so
  DEPENDS mosaic
  VERBATIM)
# The movie library, beside the program.
add_custom_command(OUTPUT ${MORVA_GAME_DIR}/FilmSurface.so
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:film_surface> ${MORVA_GAME_DIR}/FilmSurface.so
  DEPENDS film_surface
  VERBATIM)
add_custom_target(sample_game ALL DEPENDS ${game_outputs} ${MORVA_GAME_DIR}/morva ${MORVA_GAME_DIR}/mosaic.so
  ${MORVA_GAME_DIR}/FilmSurface.so)

# The decoding benchmark's movie, made on demand (bench/movie_decode.cpp).
if(TARGET build_bench_movie)
  target_link_libraries(build_bench_movie PRIVATE PkgConfig::FFMPEG)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bench_data/bench_movie.webm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bench_data
    COMMAND build_bench_movie ${CMAKE_BINARY_DIR}/bench_data/bench_movie.webm
    DEPENDS build_bench_movie
    VERBATIM)
  add_custom_target(bench_movie_data DEPENDS ${CMAKE_BINARY_DIR}/bench_data/bench_movie.webm)
endif()
