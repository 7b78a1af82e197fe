# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every layer's CMakeLists: one call declares a layer's library or test suite
# from the sources found in its folders, so adding a file never means editing the build.

set(CORVANE_WARNINGS -Wall -Wextra)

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
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# corvane_tests(<name> DIRS <folder>... DEPS <target>...)
# One GoogleTest executable of every .cpp under the given test folders, registered with ctest.
function(corvane_tests name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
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
    target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    # Every suite runs in a home of its own under the build folder, so no test can read or write
    # the user's real settings, whatever it forgets to set up; the test program sets these folders
    # itself at start-up (a list-valued ENVIRONMENT does not survive test discovery).
    set(home "${CMAKE_BINARY_DIR}/test-home")
    set_source_files_properties(${support} PROPERTIES COMPILE_DEFINITIONS
        "CORVANE_TEST_SOURCE_ROOT=\"${PROJECT_SOURCE_DIR}\";CORVANE_TEST_HOME=\"${home}\"")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "CORVANE_TEST=1")
endfunction()
