# Installs Debian packages for the install scripts (sourced, not run): `ensure_packages NAME PACKAGE...`
# installs those of the packages that are missing and nothing else.
#
# - Nothing missing: says so, needs no root and touches nothing.
# - Root, or sudo available: `apt-get update` once per run, then `apt-get install` of the missing ones.
#   When another apt or dpkg holds the package manager's lock (an unattended upgrade, a second install),
#   both wait for it (up to APT_LOCK_TIMEOUT seconds, default 600) instead of failing at once.
# - Neither: names the missing packages and the command that installs them, and exits with status 1.

APT_UPDATED=0
APT_LOCK_TIMEOUT=${APT_LOCK_TIMEOUT:-600}

is_installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

# apt-get as root (directly or through sudo), waiting for the package manager's locks.
apt_as_root() {
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$APT_LOCK_TIMEOUT" "$@"
}

# apt-get update, which (unlike install) does not wait for the lock of the package lists itself: tried
# again every 5 s while another process holds it, up to APT_LOCK_TIMEOUT seconds.
apt_update() {
    local name=$1 waited=0 out
    while true; do
        if out=$(apt_as_root update -qq 2>&1); then
            [[ -z $out ]] || printf '%s\n' "$out"
            return 0
        fi
        if [[ $out == *"Could not get lock"* ]] && ((waited < APT_LOCK_TIMEOUT)); then
            ((waited > 0)) || echo "$name: waiting for the package manager, which another process is using"
            sleep 5
            waited=$((waited + 5))
            continue
        fi
        printf '%s\n' "$out" >&2
        return 1
    done
}

ensure_packages() {
    local name=$1 missing=() pkg
    shift
    for pkg in "$@"; do
        is_installed "$pkg" || missing+=("$pkg")
    done
    if [[ ${#missing[@]} -eq 0 ]]; then
        echo "$name: all packages present"
        return 0
    fi
    if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null 2>&1; then
        echo "$name: error: these packages are missing: ${missing[*]}" >&2
        echo "$name: install them as root:  apt-get install ${missing[*]}" >&2
        exit 1
    fi
    if [[ $APT_UPDATED -eq 0 ]]; then
        echo "$name: apt-get update"
        apt_update "$name" || { echo "$name: error: apt-get update failed" >&2; exit 1; }
        APT_UPDATED=1
    fi
    echo "$name: installing ${missing[*]}"
    apt_as_root install -y -qq --no-install-recommends "${missing[@]}" ||
        { echo "$name: error: apt-get install failed for: ${missing[*]}" >&2; exit 1; }
}
