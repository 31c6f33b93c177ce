# Build-time settings of the engine, written into morva_config.h.
# Expected MD5 digests of the five data-check files (the first 8192 bytes of GAME.ini, BGM.ini,
# BGM.dat, SE.dat and graphic.bin), 32 lower-case hexadecimal digits each. Left empty, each is
# the sample game's (demo/, built into build/game/); a test fails when these and the built
# files part ways, so a change to the sample game's data updates them here.
set(MORVA_SAMPLE_DIGEST_GAMEINI "95aadca17695cd8bce761082d13626be")
set(MORVA_SAMPLE_DIGEST_BGMINI  "f2bc66645406f270652bc540ed8feb2f")
set(MORVA_SAMPLE_DIGEST_BGMDAT  "70e1301f807a1392fe9f7941092fc8e2")
set(MORVA_SAMPLE_DIGEST_SEDAT   "f2cd08f34e97c76074859bcb5c7d4011")
set(MORVA_SAMPLE_DIGEST_GRAPHIC "c4990902b24c5e5eb3d4587e414c1b22")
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
configure_file(${PROJECT_SOURCE_DIR}/src/config/morva_config.h.in
               ${CMAKE_BINARY_DIR}/generated/morva_config.h @ONLY)
