# The boundary that keeps the game portable: the files of the game (src/game, src/board,
# src/scores and the top-level headers and sources beside game_state.h) and the service headers
# it sees (src/platform/*.h) include only the standard library, the game's own headers and
# platform/*.h; never a backend, SDL, POSIX or a terminal header.
#
#   cmake -DSOURCE_DIR=<folder holding src> [-DEXPECTED=<file>] -P check_includes.cmake
#
# Without EXPECTED, every include that crosses the boundary is listed and the check fails. With
# EXPECTED, the list must be exactly the file's lines: how the check shows that it catches them.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
    coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
    cwctype deque exception execution filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
    regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version)

file(GLOB game_files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/src/game/*" "${SOURCE_DIR}/src/board/*" "${SOURCE_DIR}/src/scores/*"
     "${SOURCE_DIR}/src/pacing/*"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/platform/*.h")
# The program's entry starts the platform: it is not game code.
list(REMOVE_ITEM game_files src/main.cpp)
list(SORT game_files)
if(NOT game_files)
  message(FATAL_ERROR "no game files under ${SOURCE_DIR}/src")
endif()

set(violations)
foreach(file ${game_files})
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    set(allowed FALSE)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      list(FIND standard_headers "${CMAKE_MATCH_1}" found)
      if(NOT found EQUAL -1)
        set(allowed TRUE)
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "^platform/[^/]+\\.h$"
         OR included MATCHES "^(game|board|scores|pacing)/[^/]+\\.h$"
         OR included MATCHES "^[^/]+\\.h$")
        if(EXISTS "${SOURCE_DIR}/src/${included}")
          set(allowed TRUE)
        endif()
      endif()
    endif()
    if(NOT allowed)
      string(STRIP "${line}" line)
      list(APPEND violations "${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECTED)
  file(STRINGS "${EXPECTED}" expected)
  if(NOT violations STREQUAL expected)
    string(REPLACE ";" "\n  " found_text "${violations}")
    string(REPLACE ";" "\n  " expected_text "${expected}")
    message(FATAL_ERROR "found:\n  ${found_text}\nexpected:\n  ${expected_text}")
  endif()
  return()
endif()

if(violations)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "the game reaches past platform/*.h:\n  ${text}")
endif()
