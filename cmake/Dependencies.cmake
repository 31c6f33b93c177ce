find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window layer asks the X server itself what SDL does not tell (platform/window_x11.cpp).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# The encoder: only the test fixtures and the sample-game builder write Ogg Vorbis.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis vorbisfile ogg)
# Only the tests, fuzz targets and benchmarks need these.
if(MORVA_TESTS)
  pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
  find_package(GTest REQUIRED)
  if(MORVA_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endif()
# The movie library (plugins/movie) decodes with these; the sample-game builder encodes with them.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
