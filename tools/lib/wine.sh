# What the 64-bit and the 32-bit Wine runner share.
# shellcheck shell=bash disable=SC2034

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

# Sets WINEPREFIX to an empty folder. It is removed when the script ends, and all that runs in it.
useTemporaryPrefix() {
    WINEPREFIX=$(mktemp -d -t korvane-wine.XXXXXX)
    export WINEPREFIX
    # Debian's Wine keeps the server's socket in the temporary folder and never removes it.
    export TMPDIR=$WINEPREFIX/tmp
    mkdir "$TMPDIR"
    trap removePrefix EXIT
}

removePrefix() {
    wineserver --kill || true
    kill "${helpers[@]}" 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}

# runUnderWine COMMAND...
# Runs the command as a job, so that a signal to the script is acted on at once.
runUnderWine() {
    "$@" <&0 &
    wait $!
}
