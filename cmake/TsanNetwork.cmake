# The thread check (the tsan preset, run by .ci/run after make test): the
# session layer's and the online lobby's tests under ThreadSanitizer, in one
# program built from only what they link, so that it compiles in minutes
# instead of the whole engine once more. The lobby runs an XMPP thread beside
# the main thread; the locks between them are what this checks.
#
# Left out: the network object (CNetwork*), which drives the game through
# its Lua and application layers, and its tests; they run on the main
# thread alone.

set(tsan_engine_sources "")
foreach(folder pellix/base pellix/lua pellix/settings)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND tsan_engine_sources ${folder_sources})
endforeach()
list(APPEND tsan_engine_sources ${CMAKE_SOURCE_DIR}/pellix/platform/PlatformFolders.cpp
  ${CMAKE_SOURCE_DIR}/pellix/text/Utf8.cpp)

file(GLOB tsan_network_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tarvon/network/*.cpp)
list(FILTER tsan_network_sources EXCLUDE REGEX "/CNetwork[A-Za-z]*\\.cpp$")

set(tsan_support_sources "")
foreach(name LogCapture XmppTrees ScriptedXmppServer ProsodyServer CoturnServer LocalServer TempDir)
  list(APPEND tsan_support_sources ${CMAKE_SOURCE_DIR}/tests/support/${name}.cpp)
endforeach()
foreach(name ByteWriter SessionPacketWriter XmppStanzaWriter)
  list(APPEND tsan_support_sources ${CMAKE_SOURCE_DIR}/tools/datakit/${name}.cpp)
endforeach()

file(GLOB tsan_test_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/tarvon/network/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/tarvon/network/lobby/*.cpp)
list(FILTER tsan_test_sources EXCLUDE REGEX "/CNetwork[A-Za-z]*Test\\.cpp$")

# A few engine files hold functions that call into folders this program
# leaves out (the draw layer's switch beside the string helpers): each
# function gets its own section and the link drops those nothing calls.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

tarvon_batch_sources(tsan_engine_batches tsan_network_engine ${tsan_engine_sources} ${tsan_network_sources})
add_library(tsan_network_engine STATIC ${tsan_engine_batches})
target_link_libraries(tsan_network_engine PUBLIC tarvon_deps)

tarvon_batch_sources(tsan_test_batches test_tsan_network ${tsan_support_sources} ${tsan_test_sources})
add_executable(test_tsan_network ${tsan_test_batches})
target_link_libraries(test_tsan_network PRIVATE tsan_network_engine GTest::gmock_main)

enable_testing()
add_test(NAME test_tsan_network COMMAND test_tsan_network --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
# Reports from the uninstrumented libraries' own blocks are suppressed
# (tests/tsan.supp says why, one by one); a report anywhere else fails.
set_tests_properties(test_tsan_network PROPERTIES TIMEOUT 900 ENVIRONMENT
  "TARVON_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};TARVON_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp halt_on_error=1 exitcode=66 second_deadlock_stack=1 history_size=7")
