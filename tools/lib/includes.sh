# Where the code may reach: the order of its includes, and who may ask for the system. Source it
# from Bash.
# shellcheck shell=bash

# Sets `layer` to the place of a path among the engine's layers, lowest first. A file may include
# from its own layer and those below it; everything outside the engine lies above them all.
layerOf() {
    case $1 in
    platform/*) layer=1 ;;
    engine/core/*) layer=2 ;;
    # The object interfaces: what an object, a class and a source of classes are.
    engine/object/model/* | engine/object/registry/*) layer=3 ;;
    engine/language/*) layer=4 ;;
    engine/object/*) layer=5 ;;
    engine/system/* | engine/bridge/*) layer=6 ;;
    engine/api/*) layer=7 ;;
    *) layer=8 ;;
    esac
}

# guestMayInclude FILE PATH
# Whether a plugin or an example may include the path: it sees platform, core and the public
# headers, what the plugins share, and its own folder, never the engine's insides.
guestMayInclude() {
    local file=$1 path=$2 rest=${1#*/}
    case $path in
    platform/* | engine/core/* | engine/api/korvane.h | engine/api/korvane_extension.h) ;;
    plugins/interface/* | "${file%%/*}/${rest%%/*}"/*) ;;
    plugins/common/*) [[ $file == plugins/* ]] ;;
    *) false ;;
    esac
}

# Names every include in the engine, the plugins and the examples that points against that order.
checkIncludes() {
    local file line path fileLayer layer failed=0
    while IFS=: read -r file line; do
        path=${line#*\"}
        path=${path%\"*}
        # The public headers name one another as their users find them, side by side.
        [[ $path == */* ]] || path=${file%/*}/$path
        if [[ $file == plugins/* || $file == examples/* ]]; then
            guestMayInclude "$file" "$path" && continue
        else
            layerOf "$file"
            fileLayer=$layer
            layerOf "$path"
            ((layer <= fileLayer)) && continue
        fi
        say "$file includes $path against the order of the layers"
        failed=1
    done < <(grep -rE '^#include "' --include='*.h' --include='*.c' --include='*.cpp' \
        platform engine plugins examples)
    return "$failed"
}

# Names every file outside platform/ and the public headers that asks which system it is built for:
# code for one system only is chosen by CMake, file by file.
checkSystemTests() {
    local found
    found=$(grep -rlE '^\s*#\s*(if|elif).*\b(_WIN32|_WIN64|__MINGW32__|_MSC_VER|__linux__|__unix__)\b' \
        --include='*.h' --include='*.c' --include='*.cpp' \
        --exclude={korvane.h,korvane_extension.h,korvane_plugin.h} engine plugins examples tests bench) ||
        return 0
    say "Outside platform/, these ask which system they are built for:"
    say "$found"
    return 1
}
