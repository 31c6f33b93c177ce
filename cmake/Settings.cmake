# Build-time settings of the engine, written into morva_config.h.
# Expected MD5 digests of the five data-check files (the first 8192 bytes of GAME.ini, BGM.ini,
# BGM.dat, SE.dat and graphic.bin), 32 lower-case hexadecimal digits each. Left empty, each is
# the sample game's (demo/, built into build/game/); a test fails when these and the built
# files part ways, so a change to the sample game's data updates them here.
set(MORVA_SAMPLE_DIGEST_GAMEINI "d3395490f35137ceca7d911a481e61a5")
set(MORVA_SAMPLE_DIGEST_BGMINI  "4743dc5b81eac60a8b5fc6d3b87071ee")
set(MORVA_SAMPLE_DIGEST_BGMDAT  "73349f8740af4fbaa8d72dbf5580beab")
set(MORVA_SAMPLE_DIGEST_SEDAT   "4ce8d9d5d81650c9e5989163e6adbaec")
set(MORVA_SAMPLE_DIGEST_GRAPHIC "f645878dd2d8f65cda2e4ebd54ddddab")
foreach(file GAMEINI BGMINI BGMDAT SEDAT GRAPHIC)
  set(MORVA_DIGEST_${file} "" CACHE STRING "Expected MD5 of a data-check file (empty: the sample game's)")
  # An empty value, or the all-zero placeholder of older build folders, means the sample game's.
  if(MORVA_DIGEST_${file} STREQUAL "" OR MORVA_DIGEST_${file} MATCHES "^0+$")
    set(MORVA_DIGEST_${file} "${MORVA_SAMPLE_DIGEST_${file}}")
  endif()
endforeach()
# Scramble of textdata.bin: key byte starts here and advances by the step after every byte.
set(MORVA_TEXT_SCRAMBLE_START "0x5A" CACHE STRING "textdata.bin scramble start byte")
set(MORVA_TEXT_SCRAMBLE_STEP  "0x3B" CACHE STRING "textdata.bin scramble step byte")
# Time service (RFC 868).
set(MORVA_TIME_HOST "time.nist.gov" CACHE STRING "time-protocol host")
set(MORVA_TIME_PORT "37" CACHE STRING "time-protocol port")
# Result sharing of the mini-games: the post-intent address (the message follows it,
# percent-encoded), the two message templates ({score}, {title}) and the titles of songs 1 to 12
# (the concert's stages 1 to 12; a later stage posts nothing). The sample game's address goes
# nowhere real.
set(MORVA_SHARE_URL "https://example.org/share?text=" CACHE STRING "post-intent address")
set(MORVA_SHARE_TEMPLATE_CLEANING "【MORVA sample game @morva_sample】 #MorvaCleaning I played the cleaning game and scored {score}pts"
    CACHE STRING "message of the cleaning game's result")
set(MORVA_SHARE_TEMPLATE_CONCERT "【MORVA sample game @morva_sample】 #MorvaConcert 『{title}』 I played the concert and scored {score}pts"
    CACHE STRING "message of the concert game's result")
set(MORVA_SHARE_SONGS
    "Opening Bell;Harbour Lights;Paper Lanterns;Morning Tide;Lost and Found;Clockwork Heart;Starlit Road;Rain on Glass;Summer Festival;Quiet Library;Northern Wind;Last Train Home"
    CACHE STRING "song titles 1 to 12 of the concert's result posts, separated by ';'")
string(REPLACE ";" "\", \"" MORVA_SHARE_SONG_LIST "\"${MORVA_SHARE_SONGS}\"")

configure_file(${PROJECT_SOURCE_DIR}/src/config/morva_config.h.in
               ${CMAKE_BINARY_DIR}/generated/morva_config.h @ONLY)

