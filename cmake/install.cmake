# What `cmake --install` and tools/package deliver.

set(KORVANE_MODULES KorvaneDll cuebridge memvault dialbox reelcast loopshot)
# The engine loads PHP through this one, where there is PHP.
if(NOT WIN32)
    list(APPEND KORVANE_MODULES KorvanePhp)
endif()
set(programs kvxrun emuhost)

# Programs look for the modules beside themselves. On Linux they share one folder. The zip keeps the
# programs apart, with copies of the modules, so that what goes beside the emulator is all of bin/
# and nothing else.
if(WIN32)
    set(moduleFolder bin)
    set(programFolder tools)
    set(documents .)
else()
    set(moduleFolder lib/korvane)
    set(programFolder ${moduleFolder})
    set(documents share/doc/korvane)
endif()

# Of the import libraries only the engine's is wanted, and that follows below.
install(TARGETS ${KORVANE_MODULES}
        RUNTIME DESTINATION ${moduleFolder}
        LIBRARY DESTINATION ${moduleFolder}
        ARCHIVE EXCLUDE_FROM_ALL)
install(TARGETS ${programs} RUNTIME DESTINATION ${programFolder})
if(NOT programFolder STREQUAL moduleFolder)
    install(TARGETS ${KORVANE_MODULES} RUNTIME DESTINATION ${programFolder} ARCHIVE EXCLUDE_FROM_ALL)
endif()
# cuebridge starts the script of this name beside itself.
install(FILES package/script.kvx DESTINATION ${moduleFolder})

set(headers engine/api/korvane.h engine/api/korvane_extension.h plugins/interface/korvane_plugin.h)
install(FILES ${headers} DESTINATION include)
if(WIN32)
    # The pages on how the source tree is built, laid out and measured are of no use without it.
    install(DIRECTORY docs DESTINATION ${documents} PATTERN architecture.md EXCLUDE
            PATTERN building.md EXCLUDE PATTERN performance.md EXCLUDE)
else()
    install(DIRECTORY docs DESTINATION ${documents})
endif()
install(FILES LICENSE DESTINATION ${documents})
if(WIN32)
    install(FILES package/README.md DESTINATION ${documents})
else()
    install(FILES README.md DESTINATION ${documents})
endif()

# The sample scripts, and the sources of the sample hosts that the pages point to.
file(GLOB_RECURSE samples RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS examples/*.kvx
     examples/minihost/*.c examples/kvxrun/*.c examples/kvxrun/*.h)
foreach(sample ${samples})
    cmake_path(GET sample PARENT_PATH folder)
    install(FILES ${sample} DESTINATION ${documents}/${folder})
endforeach()

# Then the pages and samples name the headers where they are installed.
set(places ${headers})
# Each header lies in include/ under its own name.
list(TRANSFORM places REPLACE "^(.*/)?([^/]+)$" "\\0=include/\\2")
# The zip's pages speak to its reader first.
if(WIN32)
    set(adaptPages "include(${PROJECT_SOURCE_DIR}/cmake/zip_pages.cmake)")
endif()
install(CODE "
    set(PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(DOCUMENTS ${documents})
    set(PLACES ${places})
    ${adaptPages}
    include(${PROJECT_SOURCE_DIR}/cmake/relink.cmake)
")

if(WIN32)
    # Other compilers make an import library of their own from the .def file.
    install(FILES $<TARGET_LINKER_FILE:KorvaneDll> engine/api/KorvaneDll.def DESTINATION lib)

    # The licences of all that is linked in, and the full texts that they refer to.
    install(DIRECTORY ${KORVANE_MINGW_LIBRARIES}/licenses DESTINATION .)
    foreach(package libz-mingw-w64 mingw-w64-common gcc-mingw-w64-base)
        install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses
                RENAME ${package}.txt)
    endforeach()
    foreach(licence Apache-2.0 GPL-3)
        install(FILES /usr/share/common-licenses/${licence} DESTINATION licenses
                RENAME ${licence}.txt)
    endforeach()
else()
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/links)
    foreach(program ${programs})
        set(link ${PROJECT_BINARY_DIR}/links/${program})
        file(CREATE_LINK ../${moduleFolder}/${program} ${link} SYMBOLIC)
        install(FILES ${link} DESTINATION bin)
    endforeach()
endif()

# Last, so that it meets every text file: Notepad before Windows 10 shows a text whose lines end in
# LF alone as one line.
if(WIN32)
    install(CODE "
        set(PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
        include(${PROJECT_SOURCE_DIR}/cmake/line_ends.cmake)
    ")
endif()

# All that has to be built before installing.
add_custom_target(deliverables)
add_dependencies(deliverables ${KORVANE_MODULES} ${programs})
