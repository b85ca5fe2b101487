# The libraries of others that we link.

find_package(Threads REQUIRED)

if(WIN32)
    set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

if(NOT WIN32)
    find_package(OpenSSL 3 REQUIRED)
endif()

# Ogg, Theora and Vorbis, as reelcast needs them.
add_library(korvane_codecs INTERFACE)
target_link_libraries(korvane_codecs INTERFACE theoraenc theoradec vorbisenc vorbis ogg)
