# Build-time settings of the engine, written into morva_config.h.
# Expected MD5 digests of the five data-check files (GAME.ini, BGM.ini, BGM.dat, SE.dat, graphic.bin).
set(MORVA_DIGEST_GAMEINI  "00000000000000000000000000000000" CACHE STRING "MD5 of GAME.ini (first 8192 bytes)")
set(MORVA_DIGEST_BGMINI   "00000000000000000000000000000000" CACHE STRING "MD5 of BGM.ini (first 8192 bytes)")
set(MORVA_DIGEST_BGMDAT   "00000000000000000000000000000000" CACHE STRING "MD5 of BGM.dat (first 8192 bytes)")
set(MORVA_DIGEST_SEDAT    "00000000000000000000000000000000" CACHE STRING "MD5 of SE.dat (first 8192 bytes)")
set(MORVA_DIGEST_GRAPHIC  "00000000000000000000000000000000" CACHE STRING "MD5 of graphic.bin (first 8192 bytes)")
# Scramble of textdata.bin: key byte starts here and advances by the step after every byte.
set(MORVA_TEXT_SCRAMBLE_START "0x5A" CACHE STRING "textdata.bin scramble start byte")
set(MORVA_TEXT_SCRAMBLE_STEP  "0x3B" CACHE STRING "textdata.bin scramble step byte")
# Time service (RFC 868).
set(MORVA_TIME_HOST "time.nist.gov" CACHE STRING "time-protocol host")
set(MORVA_TIME_PORT "37" CACHE STRING "time-protocol port")
configure_file(${PROJECT_SOURCE_DIR}/src/config/morva_config.h.in
               ${CMAKE_BINARY_DIR}/generated/morva_config.h @ONLY)
