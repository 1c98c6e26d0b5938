# The record checkers the game ships run the headless machine unwatched: of its namespace they
# carry the machine and the moments nobody watches there, never a control of the tests (a
# service failed on request, a slowed run, a refused store, the console and tones recorded).
#
#   cmake -DNM=<nm> -DPROGRAMS=<program;...> [-DEXPECT_CONTROLS=ON] -P check_test_controls.cmake
#
# With EXPECT_CONTROLS, each program must carry some: how the check shows, on a program of the
# tests, that it finds them.
cmake_minimum_required(VERSION 3.25)

foreach(program ${PROGRAMS})
  execute_process(COMMAND ${NM} -C ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} could not read ${program}")
  endif()
  string(REGEX MATCHALL "headless::[A-Za-z_:]+" names "${symbols}")
  list(REMOVE_DUPLICATES names)
  if(NOT names)
    message(FATAL_ERROR "${program}: no symbol of the headless machine at all")
  endif()
  set(controls)
  foreach(name ${names})
    if(NOT name MATCHES "^headless::(TheMachine|Machine|ScriptExhausted|watch::)")
      list(APPEND controls ${name})
    endif()
  endforeach()
  if(EXPECT_CONTROLS AND NOT controls)
    message(FATAL_ERROR "${program}: no control of the tests found")
  elseif(NOT EXPECT_CONTROLS AND controls)
    string(REPLACE ";" "\n  " text "${controls}")
    message(FATAL_ERROR "${program} carries the tests' controls:\n  ${text}")
  endif()
endforeach()
