# Every outside library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VPX REQUIRED IMPORTED_TARGET vpx)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(STROPHE REQUIRED IMPORTED_TARGET libstrophe)
pkg_check_modules(NICE REQUIRED IMPORTED_TARGET nice)

# libwebm ships no pkg-config file on every release: find it by hand.
find_path(WEBM_INCLUDE_DIR webm/webm_parser.h)
find_library(WEBM_LIBRARY webm)
if(NOT WEBM_INCLUDE_DIR OR NOT WEBM_LIBRARY)
  message(FATAL_ERROR "libwebm not found: run scripts/install-deps")
endif()
add_library(webm::webm UNKNOWN IMPORTED)
set_target_properties(webm::webm PROPERTIES IMPORTED_LOCATION ${WEBM_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${WEBM_INCLUDE_DIR})

# libyuv: no pkg-config file either.
find_path(YUV_INCLUDE_DIR libyuv.h)
find_library(YUV_LIBRARY yuv)
if(NOT YUV_INCLUDE_DIR OR NOT YUV_LIBRARY)
  message(FATAL_ERROR "libyuv not found: run scripts/install-deps")
endif()
add_library(yuv::yuv UNKNOWN IMPORTED)
set_target_properties(yuv::yuv PROPERTIES IMPORTED_LOCATION ${YUV_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${YUV_INCLUDE_DIR})

# tolua (Lua 5.2 build) has no pkg-config file either.
find_path(TOLUA_INCLUDE_DIR tolua.h PATH_SUFFIXES lua5.2)
find_library(TOLUA_LIBRARY NAMES tolua5.2 tolua)
if(NOT TOLUA_INCLUDE_DIR OR NOT TOLUA_LIBRARY)
  message(FATAL_ERROR "tolua not found: run scripts/install-deps")
endif()
add_library(tolua::tolua UNKNOWN IMPORTED)
set_target_properties(tolua::tolua PROPERTIES IMPORTED_LOCATION ${TOLUA_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${TOLUA_INCLUDE_DIR})

# LuaSocket (with its MIME module) and LPeg, offered to the automation
# scripts through package.preload; Debian ships them as shared libraries.
foreach(lib socket mime lpeg)
  find_library(LUA52_${lib}_LIBRARY lua5.2-${lib})
  if(NOT LUA52_${lib}_LIBRARY)
    message(FATAL_ERROR "liblua5.2-${lib} not found: run scripts/install-deps")
  endif()
endforeach()
set(LUA52_MODULE_LIBRARIES ${LUA52_socket_LIBRARY} ${LUA52_mime_LIBRARY} ${LUA52_lpeg_LIBRARY})

# stb is header-only (libstb-dev); the implementation units live in pellix.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb)
if(NOT STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb headers not found: run scripts/install-deps")
endif()

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
