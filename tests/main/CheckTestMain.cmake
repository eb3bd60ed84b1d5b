# Runs the probe executable's suites through --each-test-of and checks what the runner reports.
# cmake -D PROBE=path -P CheckTestMain.cmake
function(expect_run range expected_status expected_output)
    execute_process(COMMAND "${PROBE}" "--each-test-of=${range}" OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE status)
    if(NOT status STREQUAL expected_status)
        message(FATAL_ERROR "${range}: exit ${status}, expected ${expected_status}\n${output}")
    endif()
    foreach(line IN LISTS expected_output)
        string(FIND "${output}" "${line}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${range}: no \"${line}\" in\n${output}")
        endif()
    endforeach()
endfunction()

# The second test sees the global as a fresh process has it; the disabled one does not run.
expect_run("EachTestStartsFresh" 0 "2 of 2 tests of EachTestStartsFresh passed")
# A failure and a crash fail the run, name their tests, and do not stop the tests after them.
expect_run("FailuresAreReported" 1 "2 of 4 tests of FailuresAreReported passed;FAILED FailuresAreReported.Fails;FAILED FailuresAreReported.Crashes")
# A part of a suite: one test from the second.
expect_run("FailuresAreReported:1:1" 1 "0 of 1 tests of FailuresAreReported passed;FAILED FailuresAreReported.Fails")
expect_run("FailuresAreReported:3:5" 0 "1 of 1 tests of FailuresAreReported passed")
# A range with no test in it fails rather than passing with nothing run.
expect_run("NoSuchSuite" 1 "no test in NoSuchSuite")
