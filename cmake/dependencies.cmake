# The libraries of others that we link. On Linux they are the system's shared libraries. On Windows
# they are linked in, so that a DLL needs nothing beside it.

if(WIN32)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/libraries ${MINGW_ARCH}
                    OUTPUT_VARIABLE KORVANE_MINGW_LIBRARIES OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND CMAKE_FIND_ROOT_PATH ${KORVANE_MINGW_LIBRARIES})
    set(ZLIB_USE_STATIC_LIBS ON)
    set(OPENSSL_USE_STATIC_LIBS ON)
endif()

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)

# Ogg, Theora and Vorbis, as reelcast needs them.
add_library(korvane_codecs INTERFACE)
find_path(CODECS_INCLUDE_DIR theora/theoraenc.h REQUIRED)
target_include_directories(korvane_codecs SYSTEM INTERFACE ${CODECS_INCLUDE_DIR})
foreach(name theoraenc theoradec vorbisenc vorbis ogg)
    find_library(${name}_LIBRARY ${name} REQUIRED)
    target_link_libraries(korvane_codecs INTERFACE ${${name}_LIBRARY})
endforeach()

# PHP, which a module of its own is linked to. Debian has no PHP for MinGW.
if(NOT WIN32)
    find_program(PHP_CONFIG NAMES php-config8.2 php-config REQUIRED)
    execute_process(COMMAND ${PHP_CONFIG} --include-dir OUTPUT_VARIABLE PHP_INCLUDE_DIR
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    find_library(PHP_LIBRARY NAMES php8.2 php REQUIRED)
    add_library(korvane_php INTERFACE)
    target_include_directories(korvane_php SYSTEM INTERFACE
        ${PHP_INCLUDE_DIR} ${PHP_INCLUDE_DIR}/main ${PHP_INCLUDE_DIR}/Zend ${PHP_INCLUDE_DIR}/TSRM)
    target_link_libraries(korvane_php INTERFACE ${PHP_LIBRARY})
endif()
