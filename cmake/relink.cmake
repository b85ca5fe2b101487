# Run by `cmake --install`. The pages and the sample sources name other files by their place in the
# source tree; this points those names at the places where the files were installed, so that every
# link of an installed page leads to a file of the installed tree.
#
# Expects PREFIX, the folder installed into, DOCUMENTS, the folder of the manual inside it, and
# PLACES, a list of SOURCE=INSTALLED paths for the files that lie somewhere else when installed.
# The pages and samples themselves keep their places below DOCUMENTS.

cmake_path(ABSOLUTE_PATH PREFIX NORMALIZE)
cmake_path(ABSOLUTE_PATH DOCUMENTS BASE_DIRECTORY ${PREFIX} NORMALIZE)
string(REGEX REPLACE "(.)/$" "\\1" PREFIX ${PREFIX})
string(REGEX REPLACE "(.)/$" "\\1" DOCUMENTS ${DOCUMENTS})

# Answers the installed path of a file of the source tree, or "" if it is not installed.
function(installedPlace source result)
    foreach(place ${PLACES})
        string(REPLACE "=" ";" pair ${place})
        list(GET pair 0 from)
        list(GET pair 1 to)
        if(source STREQUAL from)
            cmake_path(ABSOLUTE_PATH to BASE_DIRECTORY ${PREFIX} NORMALIZE)
            set(${result} ${to} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    if(source MATCHES "^(docs|examples)/")
        set(${result} ${DOCUMENTS}/${source} PARENT_SCOPE)
    else()
        set(${result} "" PARENT_SCOPE)
    endif()
endfunction()

# Answers the installed place of a file, relative to the installed FILE.
function(relativeTo file installed result)
    cmake_path(GET file PARENT_PATH folder)
    cmake_path(RELATIVE_PATH installed BASE_DIRECTORY ${DOCUMENTS}/${folder})
    set(${result} ${installed} PARENT_SCOPE)
endfunction()

# Answers where TARGET, named from FILE in the source tree, lies when installed, relative to where
# FILE is installed. A target that is installed in its place, or not at all, comes back unchanged.
# SOURCE and INSTALLED are the target's paths from the root of the source tree and from PREFIX,
# both empty when it stays.
function(relinked file target result source installed)
    cmake_path(GET file PARENT_PATH folder)
    cmake_path(APPEND folder ${target} OUTPUT_VARIABLE path)
    cmake_path(NORMAL_PATH path)
    installedPlace(${path} place)
    set(${result} ${target} PARENT_SCOPE)
    set(${source} "" PARENT_SCOPE)
    set(${installed} "" PARENT_SCOPE)
    if(NOT place STREQUAL "" AND NOT place STREQUAL "${DOCUMENTS}/${path}")
        relativeTo(${file} ${place} moved)
        set(${result} ${moved} PARENT_SCOPE)
        set(${source} ${path} PARENT_SCOPE)
        cmake_path(RELATIVE_PATH place BASE_DIRECTORY ${PREFIX})
        set(${installed} ${place} PARENT_SCOPE)
    endif()
endfunction()

# A link's target ends at ")" or at the "#" of an anchor. Addresses with a scheme stay as they are.
# A link whose text is the path of its target in code, such as [`engine/api/korvane.h`], names the
# installed path instead. The text is walked rather than split into a list, whose elements could
# not hold brackets.
function(relinkPage file)
    file(READ ${DOCUMENTS}/${file} rest)
    set(text "")
    while(rest MATCHES "\\]\\(([^)#:]+)([)#])")
        set(target "${CMAKE_MATCH_1}")
        set(end "${CMAKE_MATCH_2}")
        set(link "](${target}${end}")
        relinked(${file} "${target}" moved source installed)
        string(FIND "${rest}" "${link}" start)
        string(LENGTH "${link}" length)
        math(EXPR after "${start} + ${length}")
        string(SUBSTRING "${rest}" 0 ${start} before)
        string(SUBSTRING "${rest}" ${after} -1 rest)
        if(NOT source STREQUAL "" AND before MATCHES "\\[`([^`]*)`$")
            if(CMAKE_MATCH_1 STREQUAL source)
                string(REGEX REPLACE "`[^`]*`$" "`${installed}`" before "${before}")
            endif()
        endif()
        string(APPEND text "${before}](${moved}${end}")
    endwhile()
    file(WRITE ${DOCUMENTS}/${file} "${text}${rest}")
endfunction()

# The public headers are included by name from the installed include folder; other files of the
# source tree by their path relative to the sample.
function(relinkSample file)
    set(headers ${PREFIX}/include)
    file(READ ${DOCUMENTS}/${file} text)
    string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
    list(REMOVE_DUPLICATES includes)
    foreach(include ${includes})
        string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" source "${include}")
        installedPlace(${source} installed)
        cmake_path(IS_PREFIX headers "${installed}" isHeader)
        if(isHeader)
            cmake_path(GET installed FILENAME name)
            set(line "#include <${name}>")
        elseif(NOT installed STREQUAL "")
            relativeTo(${file} ${installed} moved)
            set(line "#include \"${moved}\"")
        else()
            message(FATAL_ERROR "${file} includes ${source}, which is not installed")
        endif()
        string(REPLACE "${include}" "${line}" text "${text}")
    endforeach()
    file(WRITE ${DOCUMENTS}/${file} "${text}")
endfunction()

file(GLOB_RECURSE pages RELATIVE ${DOCUMENTS} ${DOCUMENTS}/docs/*.md)
foreach(page ${pages})
    relinkPage(${page})
endforeach()

file(GLOB_RECURSE samples RELATIVE ${DOCUMENTS} ${DOCUMENTS}/examples/*.c
     ${DOCUMENTS}/examples/*.h)
foreach(sample ${samples})
    relinkSample(${sample})
endforeach()
