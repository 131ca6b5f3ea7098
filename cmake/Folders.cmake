# One static library per code folder. Every internal library sees the whole
# tree (includes are written from the repository root, e.g.
# "pellix/base/CString.h") and the outside libraries through tarvon_deps.
# Internal libraries never link each other: the final links take all of them
# in one rescanned group (tarvon_all), so the engine and the game may call
# each other without link-order trouble.

add_library(tarvon_deps INTERFACE)
target_include_directories(tarvon_deps INTERFACE ${CMAKE_SOURCE_DIR} ${STB_INCLUDE_DIR})
target_link_libraries(tarvon_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::GLESV2 PkgConfig::LUA tolua::tolua ${LUA52_MODULE_LIBRARIES}
  PkgConfig::ZLIB PkgConfig::MINIZIP PkgConfig::OPENAL
  PkgConfig::TREMOR PkgConfig::OGG PkgConfig::VPX webm::webm yuv::yuv
  PkgConfig::ENET PkgConfig::OPENSSL PkgConfig::EXPAT PkgConfig::STROPHE PkgConfig::NICE
  Threads::Threads ${CMAKE_DL_LIBS})

set_property(GLOBAL PROPERTY TARVON_INTERNAL_LIBS "")

# tarvon_folder_library(<target> <folder>): every .cpp/.c below <folder>.
function(tarvon_folder_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC tarvon_deps)
  set_property(GLOBAL APPEND PROPERTY TARVON_INTERNAL_LIBS ${target})
endfunction()

# Called once all folders are added: the group every program and test links.
function(tarvon_make_link_group)
  get_property(libs GLOBAL PROPERTY TARVON_INTERNAL_LIBS)
  list(JOIN libs "," joined)
  add_library(tarvon_all INTERFACE)
  target_link_libraries(tarvon_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>" tarvon_deps)
endfunction()
