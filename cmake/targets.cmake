# korvane_module(<name> EXPORTS <symbol pattern>... SOURCES <file>... [LIBRARIES <target>...])
#
# A loadable module, <name>.so or <name>.dll, that exports the matching C functions and nothing else.
function(korvane_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXPORTS;SOURCES;LIBRARIES")
    add_library(${name} SHARED ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})

    if(NOT WIN32)
        # Hidden visibility alone still exports the instantiations of standard templates.
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
        file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${arg_EXPORTS}; local: *; };\n")
        target_link_options(${name} PRIVATE LINKER:--version-script=${script})
    endif()
endfunction()
