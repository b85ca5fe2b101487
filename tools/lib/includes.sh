# Where the code may reach: the order of its includes, and who may ask for the system. Source it
# from Bash.
# shellcheck shell=bash

# Sets `layer` to the place of a path among the engine's layers, lowest first, and `stage` to its
# place among the folders of that layer. A file may include from a lower layer, and within its own
# layer from its own stage and those below it; everything outside the engine lies above them all.
# Each folder directly under engine/ is a layer; the language is built in stages, from the text to
# the debugger.
layerOf() {
    stage=0
    case $1 in
    platform/*) layer=1 ;;
    engine/core/*) layer=2 ;;
    engine/object/*) layer=3 ;;
    engine/language/*)
        layer=4
        case $1 in
        engine/language/source/*) stage=1 ;;
        engine/language/syntax/*) stage=2 ;;
        engine/language/runtime/*) stage=3 ;;
        engine/language/program/*) stage=4 ;;
        engine/language/nodes/*) stage=5 ;;
        engine/language/builder/*) stage=6 ;;
        engine/language/parser/*) stage=7 ;;
        engine/language/debug/*) stage=8 ;;
        *) stage=9 ;;
        esac
        ;;
    engine/builtins/*) layer=5 ;;
    engine/system/*)
        layer=6
        # The base of the classes comes before the classes.
        [[ $1 == engine/system/native/* ]] && stage=1 || stage=2
        ;;
    engine/bridge/*) layer=7 ;;
    engine/api/*) layer=8 ;;
    *) layer=9 ;;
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
    plugins/common/*) [[ $file == plugins/* && $file != plugins/interface/* ]] ;;
    *) false ;;
    esac
}

# mayInclude FILE PATH
# Whether a file of the engine, a plugin or an example may include the path.
mayInclude() {
    local file=$1 path=$2 layer stage fileLayer fileStage
    if [[ $file == plugins/* || $file == examples/* ]]; then
        guestMayInclude "$file" "$path"
        return
    fi
    layerOf "$file"
    fileLayer=$layer fileStage=$stage
    layerOf "$path"
    ((layer < fileLayer || (layer == fileLayer && stage <= fileStage)))
}

# Names every include in the engine, the plugins and the examples that points against that order.
checkIncludes() {
    local file line path failed=0
    while IFS=: read -r file line; do
        path=${line#*\"}
        path=${path%\"*}
        # The public headers name one another as their users find them, side by side.
        [[ $path == */* ]] || path=${file%/*}/$path
        mayInclude "$file" "$path" && continue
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
