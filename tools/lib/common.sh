# What all our scripts share. Source it from Bash.
# shellcheck shell=bash disable=SC2034

set -euo pipefail
shopt -s inherit_errexit

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Holds what is slow to make and the same for every checkout. It may be deleted between runs.
cache=${KORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvane}

jobs=${KORVANE_JOBS:-$(nproc)}

say() {
    echo "$*" >&2
}

die() {
    say "${0##*/}: $*"
    exit 1
}

# quietly LOG COMMAND...
# Runs the command with its output in the log, and ends the script with the log's tail if it fails.
quietly() {
    local log=$1
    shift
    # Bash ignores "set -e" inside anything whose status is tested, unless it is a job of its own.
    "$@" >"$log" 2>&1 &
    wait $! || {
        tail -n 40 "$log" >&2
        die "$1 failed; see $log"
    }
}

# makeOnce FOLDER COMMAND...
# Has the command fill the folder, from inside it, unless an earlier call has done so. Callers wait
# for one another, and what an interrupted call left behind is thrown away.
makeOnce() {
    local folder=$1
    shift
    [[ -e $folder/.complete ]] && return
    mkdir -p "${folder%/*}"
    (
        flock 9
        [[ -e $folder/.complete ]] && exit
        say "Making $folder (once)"
        rm -rf "$folder"
        mkdir "$folder"
        cd "$folder"
        quietly "$folder.log" "$@" 9>&-
        touch .complete
    ) 9>"$folder.lock"
}

# installPackages GROUP...
# Installs the Debian packages of these groups in tools/packages.txt that are missing.
installPackages() {
    local name group installed missing=() asRoot=()
    installed=$(dpkg-query -W -f '${Status} ${Package}\n' | sed -n 's/.* ok installed //p')
    while read -r name group _; do
        [[ $name != \#* && " $* " == *" $group "* ]] || continue
        [[ $'\n'$installed$'\n' == *$'\n'$name$'\n'* ]] || missing+=("$name")
    done <"$root/tools/packages.txt"
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    ((EUID == 0)) || asRoot=(sudo)
    # An unrelated source that is out of reach must not stop us.
    "${asRoot[@]}" apt-get -qq update || true
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600 \
        install --no-install-recommends "${missing[@]}"
}
