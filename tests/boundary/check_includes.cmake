# The boundaries that keep the game portable and its layers downhill.
#
# The files of the game (src/game, src/board, src/scores, src/pacing, src/record and the top-level
# headers and sources beside game_state.h) and the service headers they see (src/platform/*.h) include only
# the standard library, the game's own headers and platform/*.h; never a backend, SDL, POSIX or
# a terminal header. Within the game the includes run downhill: the board and the scores include
# nothing of the game's flow (src/game), the pacing nothing of the board, and the top-level
# headers nothing of any of those folders; the records play the game and nothing of the game
# includes them.
#
# The platform's shared code (src/platform/*.cpp and every folder of src/platform that is not a
# backend's: shared, console, clock) includes nothing of a backend. A backend (real: sdl, term and system; headless; web) includes
# the shared code and its own folders, never another backend's files.
#
#   cmake -DSOURCE_DIR=<folder holding src> [-DEXPECTED=<file>] -P check_includes.cmake
#
# Without EXPECTED, every include that crosses a boundary is listed and the check fails. With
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

# The game's folders each may include, besides the top-level headers and platform/*.h.
set(game_folders game board scores pacing record)
set(reach_game game board scores pacing)
set(reach_board board pacing)
set(reach_scores scores pacing)
set(reach_pacing pacing)
set(reach_record record game board scores pacing)
set(reach_top)

# The backends with the folders each is made of; every other folder of src/platform is shared.
set(backends real headless web)
set(backend_real sdl term system)
set(backend_headless headless)
set(backend_web web)
file(GLOB platform_folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src/platform"
     "${SOURCE_DIR}/src/platform/*")
set(shared_folders)
foreach(folder ${platform_folders})
  if(IS_DIRECTORY "${SOURCE_DIR}/src/platform/${folder}")
    list(APPEND shared_folders ${folder})
  endif()
endforeach()
foreach(backend ${backends})
  list(REMOVE_ITEM shared_folders ${backend_${backend}})
endforeach()

file(GLOB game_files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/src/game/*" "${SOURCE_DIR}/src/board/*" "${SOURCE_DIR}/src/scores/*"
     "${SOURCE_DIR}/src/pacing/*" "${SOURCE_DIR}/src/record/*"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/platform/*.h")
# The programs' entries start the platform: they are not game code.
list(REMOVE_ITEM game_files src/main.cpp src/verify_main.cpp)
if(NOT game_files)
  message(FATAL_ERROR "no game files under ${SOURCE_DIR}/src")
endif()
file(GLOB_RECURSE platform_files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/src/platform/*.h" "${SOURCE_DIR}/src/platform/*.cpp")
list(REMOVE_ITEM platform_files ${game_files})
set(all_files ${game_files} ${platform_files})
list(SORT all_files)

# The folders under src/platform a platform file may include from: the shared ones, and for a
# backend's file its own backend's.
function(platform_reach file out)
  set(reach ${shared_folders})
  if(file MATCHES "^src/platform/([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
    foreach(backend ${backends})
      if(folder IN_LIST backend_${backend})
        list(APPEND reach ${backend_${backend}})
      endif()
    endforeach()
  endif()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

set(violations)
foreach(file ${all_files})
  set(is_game_file FALSE)
  if(file IN_LIST game_files)
    set(is_game_file TRUE)
    set(reach ${reach_top})
    if(file MATCHES "^src/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST game_folders)
      set(reach ${reach_${CMAKE_MATCH_1}})
    endif()
  else()
    platform_reach("${file}" reach)
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    set(allowed FALSE)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      list(FIND standard_headers "${CMAKE_MATCH_1}" found)
      # Past the game, the platform's code may use the machine's headers.
      if(NOT found EQUAL -1 OR NOT is_game_file)
        set(allowed TRUE)
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "^platform/[^/]+\\.h$" OR included MATCHES "^[^/]+\\.h$")
        set(allowed TRUE)
      elseif(is_game_file AND included MATCHES "^([^/]+)/[^/]+\\.h$")
        if(CMAKE_MATCH_1 IN_LIST reach)
          set(allowed TRUE)
        endif()
      elseif(NOT is_game_file AND included MATCHES "^platform/([^/]+)/[^/]+\\.h$")
        if(CMAKE_MATCH_1 IN_LIST reach)
          set(allowed TRUE)
        endif()
      elseif(NOT is_game_file AND file MATCHES "^src/platform/[^/]+/"
             AND included MATCHES "^(game|board|scores|pacing|record)/[^/]+\\.h$")
        # A backend runs the game.
        set(allowed TRUE)
      endif()
      if(allowed AND NOT EXISTS "${SOURCE_DIR}/src/${included}")
        set(allowed FALSE)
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
  message(FATAL_ERROR "includes that cross a boundary:\n  ${text}")
endif()
