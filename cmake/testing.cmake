if(CMAKE_CROSSCOMPILING)
    # Debian has GoogleTest for MinGW only as source code.
    set(googletest /usr/src/googletest/googletest)
    add_library(gtest STATIC EXCLUDE_FROM_ALL ${googletest}/src/gtest-all.cc)
    target_include_directories(gtest SYSTEM PUBLIC ${googletest}/include PRIVATE ${googletest})
    add_library(gtest_main STATIC EXCLUDE_FROM_ALL ${googletest}/src/gtest_main.cc)
    target_link_libraries(gtest_main PUBLIC gtest)
    target_compile_options(gtest PRIVATE -w -O1)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
else()
    find_package(GTest REQUIRED)
endif()

if(WIN32)
    # Wine shows the root of the file system as drive Z.
    set(drive Z:)
endif()
add_compile_definitions(KORVANE_SOURCE_DIR="${drive}${PROJECT_SOURCE_DIR}"
                        KORVANE_BINARY_DIR="${drive}${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# Tests take far longer to compile than to run. Unoptimised and with GoogleTest precompiled, they
# compile in a quarter of the time. The header and its users need the same flags.
function(korvane_compile_as_test target)
    target_compile_options(${target} PRIVATE -O0 -Wno-error=invalid-pch ${KORVANE_HOST_OPTIONS})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF
                                               CXX_COMPILER_LAUNCHER "")
endfunction()

file(CONFIGURE OUTPUT test_headers.cpp CONTENT "")
add_library(korvane_test_headers OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/test_headers.cpp)
korvane_compile_as_test(korvane_test_headers)
target_precompile_headers(korvane_test_headers PRIVATE
    <gtest/gtest.h> <chrono> <filesystem> <fstream> <functional> <mutex> <span> <thread>)

# All that the tsan preset has to build.
add_custom_target(threads_tests)

# korvane_test(<name> SOURCES <file>... [LIBRARIES <target>...] [MODULES <target>...]
#              [LABELS <label>...] [LOCKS <resource>...] [RUNNER <command>...] [DISPLAY])
#
# A GoogleTest program. MODULES are the modules and programs that it needs at run time. The label
# "threads" also runs it under ThreadSanitizer. Tests that name the same resource in LOCKS never run
# side by side. RUNNER is a command that the program runs under. With DISPLAY it can open windows
# under Wine.
#
# KORVANE_SOURCE_DIR is the root of the checkout and KORVANE_BINARY_DIR the folder of the built
# modules, both absolute in the terms of the system that the test runs on.
function(korvane_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY" "" "SOURCES;LIBRARIES;MODULES;LABELS;LOCKS;RUNNER")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    korvane_compile_as_test(${name})
    target_precompile_headers(${name} REUSE_FROM korvane_test_headers)
    list(FILTER arg_SOURCES INCLUDE REGEX "\\.c$")
    set_property(SOURCE ${arg_SOURCES} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    if(arg_MODULES)
        add_dependencies(${name} ${arg_MODULES})
    endif()

    set(runner ${arg_RUNNER} ${CMAKE_CROSSCOMPILING_EMULATOR})
    if(WIN32 AND arg_DISPLAY)
        list(APPEND runner --display)
    endif()
    add_test(NAME ${name} COMMAND ${runner} $<TARGET_FILE:${name}> --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}" RESOURCE_LOCK "${arg_LOCKS}"
                                            TIMEOUT 600)
    if("threads" IN_LIST arg_LABELS)
        add_dependencies(threads_tests ${name})
    endif()
endfunction()
