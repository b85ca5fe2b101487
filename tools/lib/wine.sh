# What the 64-bit and the 32-bit Wine runner share. Each sets the array "wine" to its loader.
# shellcheck shell=bash disable=SC2034,SC2154

wineVersion=$(dpkg-query -W -f '${Version}' wine)

export WINEDEBUG=${WINEDEBUG:--all}
# No offers to download .NET and a browser, no entries in the desktop's menu, and a crash ends the
# program instead of waiting for a debugger.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d"
# Wine takes the encoding of file names from the locale.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY WINEARCH

# Processes to end along with the prefix.
helpers=()

# Makes the current folder a Wine prefix.
makeTemplate() {
    export WINEPREFIX=$PWD
    "${wine[@]}" wineboot --init
    wineserver --wait
    # Wine links Documents and the like to the real ones, which tests have no business in.
    local link
    find drive_c/users -type l | while read -r link; do
        rm "$link"
        mkdir "$link"
    done
    echo disable >.update-timestamp
}

# useCopyOf TEMPLATE
# Sets WINEPREFIX to a copy. It is removed when the script ends, and all that runs in it.
useCopyOf() {
    local template=$1
    WINEPREFIX=$(mktemp -d -t korvane-wine.XXXXXX)
    export WINEPREFIX
    # Debian's Wine keeps the server's socket in the temporary folder and never removes it.
    export TMPDIR=$WINEPREFIX/tmp
    mkdir "$TMPDIR" "$WINEPREFIX/drive_c"
    trap removePrefix EXIT

    # The template is 700 MB, nearly all of it programs that no test writes to.
    cp -a "$template"/{*.reg,.update-timestamp,dosdevices} "$WINEPREFIX"
    cp -a "$template/drive_c/users" "$WINEPREFIX/drive_c"
    ln -s "$template"/drive_c/{windows,Program*} "$WINEPREFIX/drive_c"
}

removePrefix() {
    wineserver --kill || true
    kill "${helpers[@]}" 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}

# runUnderWine PROGRAM [ARGUMENT...]
# Runs the program as a job, so that a signal to the script is acted on at once.
runUnderWine() {
    "${wine[@]}" "$@" <&0 &
    wait $!
}
