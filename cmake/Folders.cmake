# One static library per code folder. Includes are written from the
# repository root (e.g. "pellix/base/CString.h"); the outside libraries come
# through tarvon_outside.
# Internal libraries never link each other: the final links take all of them
# in one rescanned group (tarvon_all), so the engine and the game may call
# each other without link-order trouble.
#
# The engine sits below the game: its libraries (pellix, gui) see an include
# root that holds only the engine's folders, so an engine source that
# includes a game header does not compile, and a change to a game header
# never rebuilds an engine object. Everything else sees the whole tree.

add_library(tarvon_outside INTERFACE)
target_include_directories(tarvon_outside INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(tarvon_outside INTERFACE
  PkgConfig::SDL2 PkgConfig::GLESV2 PkgConfig::LUA tolua::tolua ${LUA52_MODULE_LIBRARIES}
  PkgConfig::ZLIB PkgConfig::MINIZIP PkgConfig::OPENAL
  PkgConfig::TREMOR PkgConfig::OGG PkgConfig::VPX webm::webm yuv::yuv
  PkgConfig::ENET PkgConfig::OPENSSL PkgConfig::EXPAT PkgConfig::STROPHE PkgConfig::NICE
  Threads::Threads ${CMAKE_DL_LIBS})

add_library(tarvon_deps INTERFACE)
target_include_directories(tarvon_deps INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(tarvon_deps INTERFACE tarvon_outside)

set(TARVON_ENGINE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/engine-include)
file(MAKE_DIRECTORY ${TARVON_ENGINE_INCLUDE_ROOT})
foreach(folder pellix libgui)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${TARVON_ENGINE_INCLUDE_ROOT}/${folder} SYMBOLIC)
endforeach()
add_library(tarvon_engine_deps INTERFACE)
target_include_directories(tarvon_engine_deps INTERFACE ${TARVON_ENGINE_INCLUDE_ROOT})
target_link_libraries(tarvon_engine_deps INTERFACE tarvon_outside)

set_property(GLOBAL PROPERTY TARVON_INTERNAL_LIBS "")

# tarvon_sources_library(<target> <ENGINE|GAME> <sources...>): one library of
# the link group; ENGINE libraries compile against the engine's include root.
function(tarvon_sources_library target layer)
  tarvon_batch_sources(sources ${target} ${ARGN})
  add_library(${target} STATIC ${sources})
  if(layer STREQUAL "ENGINE")
    target_link_libraries(${target} PRIVATE tarvon_engine_deps)
  else()
    target_link_libraries(${target} PUBLIC tarvon_deps)
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVON_INTERNAL_LIBS ${target})
endfunction()

# tarvon_folder_library(<target> <folder> [ENGINE]): every .cpp/.c below <folder>.
function(tarvon_folder_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  if(NOT sources)
    return()
  endif()
  set(layer GAME)
  if("ENGINE" IN_LIST ARGN)
    set(layer ENGINE)
  endif()
  tarvon_sources_library(${target} ${layer} ${sources})
endfunction()

# Called once all folders are added: the group every program and test links.
function(tarvon_make_link_group)
  get_property(libs GLOBAL PROPERTY TARVON_INTERNAL_LIBS)
  list(JOIN libs "," joined)
  add_library(tarvon_all INTERFACE)
  target_link_libraries(tarvon_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>" tarvon_deps)
endfunction()
