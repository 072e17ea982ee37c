#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12, as root), then configures and builds each preset named
# as an argument ("default" when none is) into its folder. Used by the two commands of the README and by CI.
# Arguments -DVAR=VALUE are cache settings for every preset's configure (CI's -DTALVO_WERROR=ON).
#
# It prints one line per phase: apt's and the build's own output (thousands of lines on a fresh machine, and
# cmake's notes on optional parts it does without, which read like errors) go to build/setup.log, whose path and
# last lines it prints when a phase fails. Run by a normal user on a machine that lacks packages, it says what
# to run as root and touches nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=()
settings=()
for arg in "$@"; do
    case $arg in
    -D*) settings+=("$arg") ;;
    *) presets+=("$arg") ;;
    esac
done
[ ${#presets[@]} -gt 0 ] || presets=(default)

packages=(
    cmake g++ make pkg-config
    qt6-base-dev libgl-dev libjpeg-dev libbenchmark-dev
    qt6-tools-dev libqt6opengl6-dev designer-qt6
    xvfb openbox xdotool x11-utils wmctrl imagemagick poppler-utils
    fonts-wine fonts-dejavu-core
    clang-format clang-tidy iwyu
    libxcb1-dev librsvg2-bin
    dpkg-dev file lintian desktop-file-utils appstream
    sigrok-cli pulseview tmux
    weston xwayland qt6-wayland
    dbus dbus-daemon at-spi2-core python3-pyatspi
    pybind11-dev python3-dev python3-pytest python3-pytest-asyncio python3-mypy
    abigail-tools
    libmosquitto-dev libtomlplusplus-dev mosquitto mosquitto-clients python3-paho-mqtt openssl systemd
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Before anything is written or apt is asked: a normal user would only meet apt's lock file.
if [ ${#missing[@]} -gt 0 ] && [ "$EUID" -ne 0 ]; then
    cat >&2 <<EOF
Installing needs root, and the build and the tests need ${#missing[@]} Debian packages that are not installed:
${missing[*]}
To install them, run this as root (after "su -", for example), then run the same command again:

apt-get update && apt-get install -y --no-install-recommends ${missing[*]}
EOF
    exit 1
fi

mkdir -p build
log=$PWD/build/setup.log
: >"$log"
echo "Details of every step: $log"

# failed WHAT: says which phase failed and shows the end of the log, where its error is.
failed() {
    {
        echo
        echo "$1 failed. The last lines of $log:"
        tail -n 40 "$log"
        echo "(The whole log: $log)"
    } >&2
    exit 1
}

# progress: reads lines "TITLE<tab>PERCENT" and shows each title once, on a line of its own, followed by the
# percentage: on a terminal one figure that counts up in place; elsewhere (CI's log, a pipe) every tenth,
# appended to the same line, so that a log gets one line per phase however long the phase is.
progress() {
    local title current='' shown=0 pct
    while IFS=$'\t' read -r title pct; do
        if [ "$title" != "$current" ]; then
            [ -z "$current" ] || echo
            current=$title
            shown=0
            printf '%s:' "$current"
        fi
        if [ -t 1 ]; then
            if [ "$pct" -gt "$shown" ]; then
                shown=$pct
                printf '\r%s: %3d%%' "$current" "$shown"
            fi
        elif [ "$((pct / 10 * 10))" -gt "$shown" ]; then
            shown=$((pct / 10 * 10))
            printf ' %d%%' "$shown"
        fi
    done
    [ -z "$current" ] || echo
}

if [ ${#missing[@]} -gt 0 ]; then
    # In the C locale, whose words the figures below are read from; never asking, there may be no one to ask.
    apt_get() { LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" </dev/null; }
    # "1 packages" reads as a slip.
    plural() { [ "$1" = 1 ] && echo "$1 $2" || echo "$1 $2s"; }
    echo "Installing $(plural ${#missing[@]} "Debian package") that the build and the tests need: ${missing[*]}"
    echo "Reading Debian's package lists (apt-get update)"
    apt_get update >>"$log" 2>&1 || failed "apt-get update"
    # What apt will fetch and unpack, from the same choice the install makes; --print-uris installs nothing.
    plan=$(apt_get install --print-uris --no-install-recommends "${missing[@]}" 2>>"$log") ||
        failed "Working out the packages"
    count=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$plan")
    download=$(sed -n 's/^Need to get \(.*\) of archives.*/\1/p' <<<"$plan")
    disk=$(sed -n 's/^After this operation, \(.*\) of additional.*/\1/p' <<<"$plan")
    echo "With what they need, that is $(plural "${count:-?}" "new package"): ${download:-?} to download," \
        "${disk:-?} on disk"
    # apt's status lines (on fd 3) give the progress of the download and of dpkg; everything else goes to
    # the log. apt's last status stops short of 100 %, so the end is added once apt has succeeded.
    {
        apt_get install -y --no-install-recommends -o APT::Status-Fd=3 "${missing[@]}" 3>&1 >>"$log" 2>&1 &&
            echo "pmstatus:apt:100.0:Done"
    } |
        sed -un -e 's/^dlstatus:[^:]*:\([0-9][0-9]*\).*/Downloading\t\1/p' \
            -e 's/^pmstatus:.*:\([0-9][0-9]*\)\.[0-9]*:.*/Unpacking and setting up\t\1/p' |
        progress || failed "Installing the packages"
fi

for preset in "${presets[@]}"; do
    echo "Configuring the build (cmake --preset $preset)"
    cmake --preset "$preset" "${settings[@]}" >>"$log" 2>&1 </dev/null || failed "Configuring"
    # Make's lines start with the whole build's percentage, "[ 42%] Building CXX object ...".
    cmake --build --preset "$preset" -j "$(nproc)" 2>&1 </dev/null | tee -a "$log" |
        sed -un "s/^\[ *\([0-9][0-9]*\)%\].*/Building (cmake --build --preset $preset)\t\1/p" |
        progress || failed "Building"
done
