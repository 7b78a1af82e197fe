# SPDX-License-Identifier: GPL-3.0-or-later
# Run after a suite is built (cmake -P): registers with ctest one test per case of each grouped
# parameterised suite, running every test of that case in one process, so that what the case's
# tests share (an opened editor window) is built once there.
#
# Takes TEST_EXECUTABLE, GROUPS (the grouped suites' full names, separated by '|'), WORKING_DIR,
# COST and OUTPUT (the ctest file to write).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" groups "${GROUPS}")
set(filter "")
foreach(group IN LISTS groups)
    string(APPEND filter "${group}.*:")
endforeach()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${filter}"
                WORKING_DIRECTORY "${WORKING_DIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(seen "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)" AND suite IN_LIST groups)
        string(REGEX REPLACE ".*/" "" case "${CMAKE_MATCH_1}")
        set(name "${suite}.*/${case}")
        if(NOT name IN_LIST seen)
            list(APPEND seen "${name}")
            string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${name}]==])\n"
                   "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
                   "ENVIRONMENT CORVANE_TEST=1 COST ${COST})\n")
        endif()
    endif()
endforeach()
if(NOT seen)
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test of ${GROUPS}")
endif()
file(WRITE "${OUTPUT}" "${script}")
