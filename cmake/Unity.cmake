# Batched compilation. A translation unit here spends most of its time on the
# headers it shares with its neighbours, so a library or test program is
# compiled as a few batch files that each include up to TARVON_UNITY_BATCH of
# its sources. The batch files name their sources relative to the source
# root, so ccache finds them again from another checkout folder. Errors still
# name the original file and line.
#
# A source that cannot share a batch (it defines a name its neighbours also
# define at file scope) is listed, relative to the source root, in
# TARVON_UNITY_ALONE below and compiled on its own.

option(TARVON_UNITY "Compile libraries and test programs in batches of sources" ON)
set(TARVON_UNITY_BATCH 16 CACHE STRING "Sources per batch when TARVON_UNITY is on")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
if(TARVON_UNITY)
  # A test fixture in an unnamed namespace is fine in its own file; GCC warns
  # about it only when the file is included into a batch.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# tarvon_batch_sources(<out-var> <name> <sources...>): the sources to compile
# for <name>: batch files for the C++ sources under the source root, the
# others as they are.
function(tarvon_batch_sources out name)
  if(NOT TARVON_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(result "")
  set(batch "")
  set(count 0)
  set(index 0)
  set(sources ${ARGN})
  list(SORT sources)
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    if(NOT source MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\." OR rel IN_LIST TARVON_UNITY_ALONE)
      list(APPEND result ${source})
      continue()
    endif()
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL TARVON_UNITY_BATCH)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${batch}" @ONLY)
      list(APPEND result ${file})
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${batch}" @ONLY)
    list(APPEND result ${file})
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
