# korvane_module(<name> EXPORTS <symbol pattern>... [DEFINITION <file>] SOURCES <file>...
#                [LIBRARIES <target>...])
#
# A loadable module, <name>.so or <name>.dll, that exports the matching C functions and nothing else.
# On Windows these are the ones marked dllexport and those of the DEFINITION, a .def file that gives
# them fixed ordinals. It names stdcall functions without their decoration.
function(korvane_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEFINITION" "EXPORTS;SOURCES;LIBRARIES")
    add_library(${name} SHARED ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})

    if(WIN32)
        target_sources(${name} PRIVATE ${arg_DEFINITION})
        target_link_options(${name} PRIVATE LINKER:--enable-stdcall-fixup,--kill-at)
    else()
        # Hidden visibility alone still exports the instantiations of standard templates.
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
        file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${arg_EXPORTS}; local: *; };\n")
        target_link_options(${name} PRIVATE LINKER:--version-script=${script})
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
        # A sanitizer's runtime may come with the program.
        if(NOT KORVANE_SANITIZERS)
            target_link_options(${name} PRIVATE LINKER:--no-undefined)
        endif()
    endif()
endfunction()
