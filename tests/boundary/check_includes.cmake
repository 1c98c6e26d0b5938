# The boundaries that keep the game portable and its layers downhill.
#
# The files of the game (src/game, src/board, src/scores, src/pacing, src/record and the top-level
# headers and sources beside game_state.h) and the service headers they see (src/platform/*.h)
# include only the standard library, the game's own headers and platform/*.h; never a backend,
# SDL, POSIX or a terminal header. Within the game the includes run downhill: the board and the
# scores include nothing of the game's flow (src/game), the pacing nothing of the board, and the
# top-level headers nothing of any of those folders; the records play the game and nothing of the
# game includes them.
#
# The platform runs downhill too, every folder of it known here by name. At the bottom are the
# service headers (src/platform/*.h): each is either one of the services every backend defines,
# or one that shared/ defines on top of them; a header that is neither is a fault. Above them
# shared/, which every backend links and which calls the backends' services only through their
# headers; above it player/ (console/, clock/, interactive/: what the two backends a player plays
# on share); above those the backends: desktop/ (sdl/, term/, system/) and web/ over player/,
# headless/ and null/ (the contract's stubs) over shared/ alone. A folder includes its own layer
# and those below it, never a folder above it or another backend's; a file in a folder not named
# here is a fault.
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

# The services each backend defines (the backend contract), and those shared/ defines over them.
set(backend_services
    busy_loop calibrated_wait console file_store graphics keyboard run speaker timer)
set(shared_services caller colours files key_tap process quit rng screen)

# Every folder of src/platform, with the folders its files may include.
set(player_folders player/console player/clock player/interactive)
set(desktop_folders desktop/sdl desktop/term desktop/system)
set(platform_folders shared ${player_folders} ${desktop_folders} web headless null)
set(reach_shared shared)
foreach(folder ${player_folders})
  set(reach_${folder} shared ${player_folders})
endforeach()
foreach(folder ${desktop_folders})
  set(reach_${folder} shared ${player_folders} ${desktop_folders})
endforeach()
set(reach_web shared ${player_folders} web)
set(reach_headless shared headless)
set(reach_null shared null)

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

set(violations)
file(GLOB service_headers LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}/src/platform"
     "${SOURCE_DIR}/src/platform/*.h")
foreach(header ${service_headers})
  string(REGEX REPLACE "\\.h$" "" service "${header}")
  if(NOT service IN_LIST backend_services AND NOT service IN_LIST shared_services)
    list(APPEND violations "src/platform/${header}: a service neither the backends nor shared/ define")
  endif()
endforeach()

foreach(file ${all_files})
  set(is_game_file FALSE)
  if(file IN_LIST game_files)
    set(is_game_file TRUE)
    set(reach ${reach_top})
    if(file MATCHES "^src/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST game_folders)
      set(reach ${reach_${CMAKE_MATCH_1}})
    endif()
  elseif(file MATCHES "^src/platform/(.+)/[^/]+$" AND CMAKE_MATCH_1 IN_LIST platform_folders)
    set(reach ${reach_${CMAKE_MATCH_1}})
  else()
    list(APPEND violations "${file}: in a folder of src/platform the check does not know")
    continue()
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
      elseif(NOT is_game_file AND included MATCHES "^platform/(.+)/[^/]+\\.h$")
        if(CMAKE_MATCH_1 IN_LIST reach)
          set(allowed TRUE)
        endif()
      elseif(NOT is_game_file AND file MATCHES "^src/platform/(desktop|web|headless|null)/"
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
