# Fetches source packages and packages of other architectures from the machine's own Debian
# mirrors, without root and without touching the system's apt state.
# shellcheck shell=bash

# usePrivateApt FOLDER deb|deb-src ARCHITECTURE [RELEASE]
# Makes the function below work on lists of this kind, kept in the folder. They are those of the
# machine's own Debian release, unless another is named.
usePrivateApt() {
    local folder=$1 type=$2 architecture=$3 codename
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    local release=${4:-$codename}
    mkdir -p "$folder"/{lists/partial,cache,sources.list.d}

    # shellcheck disable=SC2016
    apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' |
        sed -nE "s/ ($codename|stable|oldstable)((-updates|-security)? main)$/ $release\2/p" |
        sort -u | sed "s|^|$type [signed-by=$keyring] |" >"$folder/sources.list"

    aptConfig=$folder/apt.conf
    cat >"$aptConfig" <<END
Dir::Etc::SourceList "$folder/sources.list";
Dir::Etc::SourceParts "$folder/sources.list.d";
Dir::State::Lists "$folder/lists";
Dir::State::status "/dev/null";
Dir::Cache "$folder/cache";
#clear APT::Update;
#clear APT::Architectures;
APT::Architecture "$architecture";
APT::Architectures { "$architecture"; };
APT::Sandbox::User "$(id -un)";
Acquire::Languages "none";
Acquire::Retries "3";
END
    # One mirror may be out of reach. If it was needed, the download says so.
    apt-get -c "$aptConfig" -q update || true
}

# fetchPackage source|download NAME[=VERSION]
# Puts the package's files into the current folder. A mirror can list a version that it no longer
# has, so without a version all listed ones are tried, newest first.
fetchPackage() {
    local action=$1 name=$2 candidate candidates=("$2")
    if [[ $name != *=* ]]; then
        mapfile -t candidates < <(apt-cache -c "$aptConfig" madison "$name" |
            awk -v name="$name" '$1 == name { print name "=" $3 }' | sort -urV)
    fi
    for candidate in "${candidates[@]}"; do
        apt-get -c "$aptConfig" -q --download-only "$action" "$candidate" && return
    done
    die "no mirror has $name"
}
