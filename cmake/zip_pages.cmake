# Run by `cmake --install` of a Windows build, before the links are pointed at the installed files.
# The pages are written for the source tree. Where the zip's reader needs other words, a page holds
# both texts, the zip's one hidden in a comment:
#
#   <!-- source tree -->what a reader of the source tree needs<!-- end -->
#   <!-- zip: what a reader of the zip needs -->
#
# This drops the first and shows the second. Either may run over several lines; a marker that
# stands on a line of its own takes that line with it.
#
# Expects PREFIX, the folder installed into, and DOCUMENTS, the folder of the manual inside it.

set(sourceStart "<!-- source tree -->")
set(sourceEnd "<!-- end -->")
set(zipStart "<!-- zip:")
set(zipEnd "-->")

# Cuts TEXT at the first MARKER into what comes before it and what follows it. A marker alone on
# its line goes with the line's end.
function(cutAt text marker before after)
    string(FIND "${text}" "${marker}" start)
    if(start EQUAL -1)
        set(${before} "${text}" PARENT_SCOPE)
        set(${after} "" PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "${marker}" length)
    math(EXPR end "${start} + ${length}")
    string(SUBSTRING "${text}" 0 ${start} head)
    string(SUBSTRING "${text}" ${end} -1 tail)
    if((head STREQUAL "" OR head MATCHES "\n$") AND tail MATCHES "^\n")
        string(SUBSTRING "${tail}" 1 -1 tail)
    endif()
    set(${before} "${head}" PARENT_SCOPE)
    set(${after} "${tail}" PARENT_SCOPE)
endfunction()

function(adaptPage page)
    file(READ ${page} rest)
    set(text "")
    while(rest MATCHES "<!-- (source tree -->|zip:)")
        string(FIND "${rest}" "${sourceStart}" source)
        string(FIND "${rest}" "${zipStart}" zip)
        if(zip EQUAL -1 OR (NOT source EQUAL -1 AND source LESS zip))
            cutAt("${rest}" "${sourceStart}" before rest)
            string(FIND "${rest}" "${sourceEnd}" end)
            if(end EQUAL -1)
                message(FATAL_ERROR "${page}: text of the source tree without an end")
            endif()
            cutAt("${rest}" "${sourceEnd}" dropped rest)
            string(APPEND text "${before}")
        else()
            cutAt("${rest}" "${zipStart}" before rest)
            string(REGEX REPLACE "^ " "" rest "${rest}")
            string(FIND "${rest}" "${zipEnd}" end)
            if(end EQUAL -1)
                message(FATAL_ERROR "${page}: text of the zip without an end")
            endif()
            cutAt("${rest}" "${zipEnd}" shown rest)
            string(REGEX REPLACE " $" "" shown "${shown}")
            string(APPEND text "${before}${shown}")
        endif()
    endwhile()
    file(WRITE ${page} "${text}${rest}")
endfunction()

cmake_path(ABSOLUTE_PATH DOCUMENTS BASE_DIRECTORY ${PREFIX} OUTPUT_VARIABLE manual)
file(GLOB_RECURSE pages ${manual}/docs/*.md)
foreach(page ${pages})
    adaptPage(${page})
endforeach()
