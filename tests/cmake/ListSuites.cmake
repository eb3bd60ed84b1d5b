# Writes one CTest test per GoogleTest suite of a test executable. The executable starts once per suite and
# forks each test from itself (main/TestMain.cpp), as a sanitized executable's start costs more than most of
# its tests.
# Run as a script after linking: cmake -D EXECUTABLE=... -D OUTPUT=... -D TIMEOUT=... -D CHUNK=... -P ListSuites.cmake
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
    elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
endforeach()

get_filename_component(executable_name "${EXECUTABLE}" NAME)
set(script "")
foreach(suite IN LISTS suites)
    # A long suite is cut into parts of at most CHUNK tests, so that the cores share it.
    set(first 0)
    while(first LESS count_${suite})
        # The name keeps the executable's, as two executables may hold suites of one name.
        set(name "${executable_name}:${suite}")
        set(range "${suite}")
        if(count_${suite} GREATER CHUNK)
            math(EXPR part "${first} / ${CHUNK} + 1")
            string(APPEND name ":${part}")
            string(APPEND range ":${first}:${CHUNK}")
        endif()
        string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--each-test-of=${range}]==])\n")
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT})\n")
        math(EXPR first "${first} + ${CHUNK}")
    endwhile()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
