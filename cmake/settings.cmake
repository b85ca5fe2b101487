# Compiler and linker settings that hold for every target.

set(CMAKE_C_STANDARD 99)
set(CMAKE_C_EXTENSIONS OFF)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Several of our modules share one process, each with its own copy of the static libraries.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH $ORIGIN)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

find_program(LLD ld.lld)
if(LLD AND NOT WIN32)
    add_link_options(-fuse-ld=lld)
endif()

include_directories(${PROJECT_SOURCE_DIR})

# Fused multiply-add would make float results differ from build to build.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -ffp-contract=off
                    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)

set(KORVANE_SANITIZERS "" CACHE STRING "Comma-separated list for -fsanitize")
if(KORVANE_SANITIZERS)
    add_compile_options(-fsanitize=${KORVANE_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KORVANE_SANITIZERS})
endif()

if(WIN32)
    set(KORVANE_SYSTEM windows)
    add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
    add_link_options(-static)
else()
    set(KORVANE_SYSTEM posix)
endif()

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # x87 arithmetic would round differently from the other builds. SSE2 wants a stack aligned to
    # 16 bytes, and a host built by another compiler gives us only 4.
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign -mincoming-stack-boundary=2)
    # Our own hosts and tests make their calls like such a host.
    set(KORVANE_HOST_OPTIONS -mpreferred-stack-boundary=2)
    # Our own programs have no more stack than the emulator: 1 MB.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--stack,0x100000")
elseif(WIN32)
    # Our own programs have as much stack as on Linux: 8 MB.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--stack,0x800000")
endif()
