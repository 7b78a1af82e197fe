# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every layer's CMakeLists: one call declares a layer's library or test suite
# from the sources found in its folders, so adding a file never means editing the build.

set(CORVANE_WARNINGS -Wall -Wextra)

# Every unit of a target starts from one precompiled header of the heavy headers nearly all of
# them include (the standard library's, and GoogleTest's in the suites), so each build parses
# them once per target instead of once per file.
option(CORVANE_PRECOMPILED_HEADERS "Precompile the common headers of each library and suite" ON)
set(CORVANE_PCH_HEADERS
    <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <limits> <memory> <mutex> <string> <string_view> <utility> <vector>)
set(CORVANE_TEST_PCH_HEADERS ${CORVANE_PCH_HEADERS} <filesystem> <fstream> <thread>
    <gtest/gtest.h> <gmock/gmock.h>)

# corvane_precompile(<target> <header>...): the headers, for the target's C++ units only.
function(corvane_precompile target)
    if(NOT CORVANE_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers "")
    foreach(header IN LISTS ARGN)
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# A faster linker where the compiler can use it: the build links some forty programs and plug-ins.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" CORVANE_HAVE_LLD)
if(CORVANE_HAVE_LLD)
    add_link_options("-fuse-ld=lld")
endif()

# A plug-in must not leave a symbol undefined (-z defs), except in the clang sanitizer build:
# clang links its sanitizer runtime into programs only, so there a plug-in takes it from the
# program that loads it.
set(CORVANE_NO_UNDEFINED "LINKER:-z,defs")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    set(CORVANE_NO_UNDEFINED "")
endif()

# The compiler cache can serve units built on a precompiled header only when told that the
# header's time stamps may differ from one build folder to another.
foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
        set(CMAKE_${lang}_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env
            "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
            ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
endforeach()

# corvane_library(<name> DIRS <folder>... [DEPS <target>...] [PRIVATE_DEPS <target>...])
# A static library of every .cpp under the given folders (relative to the repository root).
# A layer that has no sources yet becomes an interface library, so the layers above still link.
function(corvane_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.c")
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        corvane_precompile(${name} ${CORVANE_PCH_HEADERS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# A suite's own code is glue around the libraries it tests: optimised lightly and with line tables
# only, it compiles in about half the time, while the libraries (and the view kit's picture checks)
# keep the build's own flags. Empty keeps the build's flags for the suites too.
set(CORVANE_TEST_COMPILE_OPTIONS "-O1;-g1" CACHE STRING "Options added when compiling the test suites' own units")

# corvane_tests(<name> DIRS <folder>... DEPS <target>... [COST <n>] [GROUPED <suite>...])
# One GoogleTest executable of every .cpp under the given test folders, registered with ctest.
# COST orders the suites where ctest has no timings of its own yet (a fresh build folder): the
# suites of long tests and of window tests, which take turns on a display, start first, so that
# the short ones fill the cores at the end instead of a long one running on alone.
# GROUPED names parameterised suites (as "Instantiation/Suite") whose tests of one case run in one
# process, one ctest test per case, so that they share what the case opens (GroupedTests.cmake);
# every other test runs in a process of its own.
function(corvane_tests name)
    cmake_parse_arguments(ARG "" "COST" "DIRS;DEPS;GROUPED" ${ARGN})
    if(NOT ARG_COST)
        set(ARG_COST 1)
    endif()
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    # Shared test support (the counting allocation hook) joins every suite exactly once.
    file(GLOB support CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
    add_executable(${name} ${sources} ${support})
    target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS} ${CORVANE_TEST_COMPILE_OPTIONS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main ${CMAKE_DL_LIBS})
    corvane_precompile(${name} ${CORVANE_TEST_PCH_HEADERS})
    # Every suite runs in a home of its own under the build folder, so no test can read or write
    # the user's real settings, whatever it forgets to set up; the test program sets these folders
    # itself at start-up (a list-valued ENVIRONMENT does not survive test discovery).
    set(home "${CMAKE_BINARY_DIR}/test-home")
    set_source_files_properties(${support} PROPERTIES COMPILE_DEFINITIONS
        "CORVANE_TEST_SOURCE_ROOT=\"${PROJECT_SOURCE_DIR}\";CORVANE_TEST_HOME=\"${home}\"")
    set(filter "")
    foreach(group IN LISTS ARG_GROUPED)
        string(APPEND filter ":${group}.*")
    endforeach()
    if(filter)
        string(SUBSTRING "${filter}" 1 -1 filter)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${filter}"
                             PROPERTIES ENVIRONMENT "CORVANE_TEST=1" COST ${ARG_COST})
        set(grouped "${CMAKE_CURRENT_BINARY_DIR}/${name}_grouped_tests.cmake")
        string(REPLACE ";" "|" groups "${ARG_GROUPED}")
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=$<TARGET_FILE:${name}>" "-DGROUPS=${groups}"
                    "-DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" "-DCOST=${ARG_COST}" "-DOUTPUT=${grouped}"
                    -P "${PROJECT_SOURCE_DIR}/cmake/GroupedTests.cmake"
            BYPRODUCTS "${grouped}" VERBATIM)
        set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_grouped_include.cmake")
        file(WRITE "${include}" "if(EXISTS \"${grouped}\")\n  include(\"${grouped}\")\nendif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "CORVANE_TEST=1" COST ${ARG_COST})
    endif()
endfunction()
