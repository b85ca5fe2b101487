if(CMAKE_CROSSCOMPILING)
    set(INSTALL_GTEST OFF)
    set(BUILD_GMOCK OFF CACHE BOOL "")
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()

# korvane_test(<name> SOURCES <file>... [LIBRARIES <target>...] [MODULES <target>...]
#              [LABELS <label>...] [LOCKS <resource>...])
#
# A GoogleTest program. MODULES are the ones it loads at run time. The label "threads" also runs it
# under ThreadSanitizer. Tests that name the same resource in LOCKS never run side by side.
function(korvane_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;MODULES;LABELS;LOCKS")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(arg_MODULES)
        add_dependencies(${name} ${arg_MODULES})
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}" RESOURCE_LOCK "${arg_LOCKS}"
                                            TIMEOUT 300)
endfunction()
