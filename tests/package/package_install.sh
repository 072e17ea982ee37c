#!/usr/bin/env bash
# Makes the Debian packages with CPack, checks what they say and hold, asks apt (simulating only) what it
# would do with them, runs desktop-file-validate, appstreamcli and lintian on them, unpacks them with dpkg -x
# into a throwaway root and starts both programs from there under Xvfb and openbox, with no LD_LIBRARY_PATH:
# their windows appear, carry the class their menu entries name, and the libraries they map are the root's
# own.
source "$TALVO_E2E_LIB"
unset LD_LIBRARY_PATH

work=$E2E_ARTIFACTS/work
rm -rf "$work"
mkdir -p "$work"
cpack --config "$TALVO_BUILD/CPackConfig.cmake" -B "$work/out" >"$E2E_ARTIFACTS/cpack.log" 2>&1 ||
    { tail -n 30 "$E2E_ARTIFACTS/cpack.log" >&2; e2e_fail "cpack failed"; }
main=$(ls "$work"/out/talvo24_*.deb) || e2e_fail "no talvo24 package"
sim=$(ls "$work"/out/talvo24-simboard_*.deb) || e2e_fail "no talvo24-simboard package"
designer=$(ls "$work"/out/talvo24-designer_*.deb) || e2e_fail "no talvo24-designer package"
lib=$(ls "$work"/out/libtalvo24-1_*.deb) || e2e_fail "no libtalvo24-1 package"
dev=$(ls "$work"/out/libtalvo24-dev_*.deb) || e2e_fail "no libtalvo24-dev package"
py=$(ls "$work"/out/python3-talvo24_*.deb) || e2e_fail "no python3-talvo24 package"
mqttpkg=$(ls "$work"/out/talvo24-mqtt_*.deb) || e2e_fail "no talvo24-mqtt package"
debug=()
for package in talvo24 talvo24-simboard talvo24-designer talvo24-mqtt libtalvo24-1 python3-talvo24; do
    debug+=("$(ls "$work"/out/"$package"-dbgsym_*.ddeb)") || e2e_fail "no debug symbols package for $package"
done
e2e_log "packages: $(cd "$work/out" && ls -s --block-size=K ./*.deb ./*.ddeb | tr '\n' ' ')"

# What the packages declare: the board libraries as a virtual package that the simulated board stands for
# when there is none, and what dpkg-shlibdeps cannot see.
field() { dpkg-deb -f "$1" "$2"; }
depends=$(field "$main" Depends)
relations=$(sed 's/, /\n/g; s/ ([^)]*)//g' <<<"$depends")
for needed in "talvo24-simboard | talvo24-board-libraries" libtalvo24-1 fonts-wine fonts-dejavu-core qt6-qpa-plugins \
    libqt6widgets6 libc6; do
    grep -qxF "$needed" <<<"$relations" || e2e_fail "talvo24 does not depend on $needed: $depends"
done
[ "$(field "$sim" Provides)" = talvo24-board-libraries ] || e2e_fail "simboard provides: $(field "$sim" Provides)"
[ "$(field "$sim" Conflicts)" = talvo24-board-libraries ] || e2e_fail "simboard conflicts: $(field "$sim" Conflicts)"
grep -qE "(^|, )talvo24 \(= $(field "$main" Version)\)" <<<"$(field "$designer" Depends)" ||
    e2e_fail "talvo24-designer does not depend on this talvo24: $(field "$designer" Depends)"
[ "$(field "$designer" Recommends)" = designer-qt6 ] ||
    e2e_fail "talvo24-designer does not recommend Qt Designer: $(field "$designer" Recommends)"
grep -qF "talvo24-simboard | talvo24-board-libraries" <<<"$(field "$lib" Depends)" ||
    e2e_fail "libtalvo24-1 does not depend on a board library: $(field "$lib" Depends)"
grep -qE "(^|, )libtalvo24-1 \(= $(field "$lib" Version)\)" <<<"$(field "$dev" Depends)" ||
    e2e_fail "libtalvo24-dev does not depend on this libtalvo24-1: $(field "$dev" Depends)"
# The Python module: the interpreter its extension is built for, the board library it is built on, the C++
# runtime (dpkg-shlibdeps); the plugin's needs only suggested.
pyrelations=$(sed 's/, /\n/g' <<<"$(field "$py" Depends)")
for needed in "python3 (>= 3.11~)" "python3 (<< 3.12)" "libtalvo24-1 (= $(field "$lib" Version))"; do
    grep -qxF "$needed" <<<"$pyrelations" || e2e_fail "python3-talvo24 does not depend on $needed: $(field "$py" Depends)"
done
grep -q '^libstdc++6' <<<"$pyrelations" || e2e_fail "python3-talvo24 lacks the C++ runtime: $(field "$py" Depends)"
[ "$(field "$py" Suggests)" = "python3-pytest, talvo24-simboard" ] && [ "$(field "$py" Section)" = python ] ||
    e2e_fail "python3-talvo24: Suggests $(field "$py" Suggests), Section $(field "$py" Section)"
# The MQTT service: a board's libraries and the board library, the broker's client library and the C++
# runtime (dpkg-shlibdeps), adduser for its scripts; the broker itself may run elsewhere.
mqttrelations=$(sed 's/, /\n/g' <<<"$(field "$mqttpkg" Depends)")
for needed in "talvo24-simboard | talvo24-board-libraries" "libtalvo24-1 (= $(field "$lib" Version))" adduser; do
    grep -qxF "$needed" <<<"$mqttrelations" || e2e_fail "talvo24-mqtt does not depend on $needed: $(field "$mqttpkg" Depends)"
done
for needed in libmosquitto1 libstdc++6 libc6; do
    grep -q "^$needed " <<<"$mqttrelations" || e2e_fail "talvo24-mqtt lacks $needed: $(field "$mqttpkg" Depends)"
done
[ "$(field "$mqttpkg" Recommends)" = mosquitto ] && [ "$(field "$mqttpkg" Section)" = net ] ||
    e2e_fail "talvo24-mqtt: Recommends $(field "$mqttpkg" Recommends), Section $(field "$mqttpkg" Section)"

# Which package holds what: our programs and controls in talvo24, the board's libraries in the simulator's.
private=usr/$TALVO_ARCH_LIBDIR/talvo24
holds() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./||' | grep -qx "$2"; }
for f in usr/bin/talvo24-settings usr/bin/talvo24-iodemo usr/bin/talvo24-io "$private/libsetupctrls.so" "$private/libtalvoplatform.so" \
    usr/share/applications/org.talvo24.Settings.desktop usr/share/applications/org.talvo24.IoDemo.desktop \
    usr/share/metainfo/org.talvo24.Settings.metainfo.xml usr/share/metainfo/org.talvo24.IoDemo.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.talvo24.Settings.svg \
    usr/share/icons/hicolor/48x48/apps/org.talvo24.IoDemo.png \
    usr/share/man/man1/talvo24-settings.1.gz usr/share/man/man1/talvo24-iodemo.1.gz \
    usr/share/man/man1/talvo24-io.1.gz usr/share/bash-completion/completions/talvo24-io \
    usr/share/doc/talvo24/copyright usr/share/doc/talvo24/changelog.Debian.gz \
    usr/share/doc/talvo24/talvo24-setupcard.pdf; do
    holds "$main" "$f" || e2e_fail "talvo24 lacks $f"
done
for f in usr/bin/talvo-sim "$private/libORVUSB.so" "$private/libORVWDM.so" usr/share/man/man1/talvo-sim.1.gz \
    usr/share/doc/talvo24-simboard/copyright; do
    holds "$sim" "$f" || e2e_fail "talvo24-simboard lacks $f"
done
holds "$main" "$private/libORVUSB.so" && e2e_fail "talvo24 carries the board's own library"
# The board library beside the board's own in the private folder; the kit: headers, pkg-config, CMake,
# manual pages in section 3, examples, and the development link.
for f in "$private/libtalvo24.so.1" "$private/libtalvo24.so.1.0.0" usr/share/doc/libtalvo24-1/copyright; do
    holds "$lib" "$f" || e2e_fail "libtalvo24-1 lacks $f"
done
archlib=usr/$TALVO_ARCH_LIBDIR
for f in usr/include/orvusb.h usr/include/talvo24/talvo24.h usr/include/talvo24/board.h "$private/libtalvo24.so" \
    "$archlib/pkgconfig/orvusb.pc" "$archlib/pkgconfig/talvo24.pc" "$archlib/cmake/ORVUSB/ORVUSBConfig.cmake" \
    "$archlib/cmake/Talvo24/Talvo24Config.cmake" "$archlib/cmake/Talvo24/Talvo24ConfigVersion.cmake" \
    usr/share/man/man3/DIO_ReadAll.3.gz usr/share/man/man3/GetDevices.3.gz usr/share/man/man3/QueryDeviceInfo.3.gz \
    usr/share/man/man3/DIO_Configure.3.gz usr/share/man/man3/DIO_Write1.3.gz usr/share/man/man3/CTR_8254Mode.3.gz \
    usr/share/man/man3/talvo24.3.gz usr/share/man/man3/orvusb.3.gz usr/share/doc/libtalvo24-dev/examples/listlines.c \
    usr/share/doc/libtalvo24-dev/examples/waitrelay.cpp usr/share/doc/libtalvo24-dev/copyright; do
    holds "$dev" "$f" || e2e_fail "libtalvo24-dev lacks $f"
done
pydir=usr/lib/python3/dist-packages
extension=$pydir/talvo24/_core.cpython-311-x86_64-linux-gnu.so
for f in "$extension" $pydir/talvo24/__init__.py $pydir/talvo24/testing.py $pydir/talvo24/_core.pyi \
    $pydir/talvo24/py.typed $pydir/talvo24-1.0.dist-info/METADATA $pydir/talvo24-1.0.dist-info/entry_points.txt \
    usr/share/doc/python3-talvo24/examples/relay.py usr/share/doc/python3-talvo24/examples/test_relay.py \
    usr/share/doc/python3-talvo24/copyright; do
    holds "$py" "$f" || e2e_fail "python3-talvo24 lacks $f"
done
for f in usr/bin/talvo24-mqtt etc/talvo24/mqtt.toml usr/lib/systemd/system/talvo24-mqtt.service \
    usr/lib/systemd/user/talvo24-mqtt.service usr/share/man/man1/talvo24-mqtt.1.gz \
    usr/share/man/man5/talvo24-mqtt.conf.5.gz usr/share/doc/talvo24-mqtt/copyright; do
    holds "$mqttpkg" "$f" || e2e_fail "talvo24-mqtt lacks $f"
done
[ "$(dpkg-deb --ctrl-tarfile "$mqttpkg" | tar -xOf - ./conffiles)" = /etc/talvo24/mqtt.toml ] ||
    e2e_fail "talvo24-mqtt's conffiles: $(dpkg-deb --ctrl-tarfile "$mqttpkg" | tar -xOf - ./conffiles)"
# The README's `cmake --install build --prefix DIR` writes into DIR alone, the service's configuration too.
prefix=$work/prefix
cmake --install "$TALVO_BUILD" --prefix "$prefix" >"$E2E_ARTIFACTS/install-prefix.log" 2>&1 ||
    e2e_fail "cmake --install --prefix failed: $(tail -n 5 "$E2E_ARTIFACTS/install-prefix.log")"
outside=$(grep -v "^$prefix/" "$TALVO_BUILD/install_manifest.txt")
[ -z "$outside" ] || e2e_fail "cmake --install --prefix $prefix wrote outside it: $outside"
[ -f "$prefix/etc/talvo24/mqtt.toml" ] || e2e_fail "cmake --install --prefix put no etc/talvo24/mqtt.toml"
# The Designer plugin goes where Qt 6's Designer looks for plugins, and links the programs' own controls.
plugin=usr/$TALVO_ARCH_LIBDIR/qt6/plugins/designer/libtalvo24designer.so
holds "$designer" "$plugin" || e2e_fail "talvo24-designer lacks $plugin"
dpkg-deb -c "$designer" | grep -qE 'lib(setupctrls|talvoplatform)' &&
    e2e_fail "talvo24-designer carries a copy of the controls"

# What apt makes of them on a machine with none of our packages: a dpkg database and apt configuration of
# their own (privateapt.sh), whatever this machine has installed, and nothing downloaded. The programs alone
# are refused with the simulated board named.
source "$(dirname "${BASH_SOURCE[0]}")/privateapt.sh"
private_apt "$work/apt"
out=$(cd "$work/out" && apt-get -s install "./$(basename "$main")" 2>&1) &&
    e2e_fail "apt installs talvo24 without a board library: $out"
grep -q 'talvo24-simboard' <<<"$out" || e2e_fail "apt does not name the simulated board: $out"

# The README's commands, run as they are written from a folder whose build/ holds the packages, each on a
# machine of its own with none of our packages: every install command installs what it names and nothing of
# ours is left unconfigured; the removal command then removes every package of ours. The cpack line that
# opens the Install section is what this test did above.
readme=$(dirname "${BASH_SOURCE[0]}")/../../README.md
# section_commands TITLE: the lines of the sh blocks of the README's section TITLE.
section_commands() {
    awk -v title="## $1" '/^## / { inside = ($0 == title) } inside && /^```/ { block = !block; next }
        inside && block' "$readme"
}
checkout=$work/checkout
mkdir -p "$checkout" && ln -sfn "$work/out" "$checkout/build"
run_as_written() { (cd "$checkout" && bash -c "$1" 2>&1); }
mapfile -t commands < <(section_commands Install)
[ "${commands[0]:-}" = "cd build && cpack -G DEB && cd .." ] ||
    e2e_fail "the Install section does not begin with the cpack command: ${commands[0]:-none}"
installs=() removal= repair=
for command in "${commands[@]:1}"; do
    case $command in
    "apt install ./build/"*) installs+=("$command") ;;
    "apt remove "*) removal=$command ;;
    "apt --fix-broken install ./build/"*) repair=$command ;;
    *) e2e_fail "the Install section has a command this test does not know: $command" ;;
    esac
done
[ "${#installs[@]}" -ge 3 ] && [ -n "$removal" ] && [ -n "$repair" ] ||
    e2e_fail "the Install section lacks an install, removal or repair command: ${commands[*]}"
# The packages a command names, by their names.
named() { grep -oE '\./build/[a-z0-9-]+_' <<<"$1" | sed 's|^\./build/||; s|_$||' | sort; }
everything=()
for command in "${installs[@]}"; do
    private_apt "$work/apt"
    out=$(run_as_written "$command") || e2e_fail "$command: $out"
    [ "$(private_installed)" = "$(named "$command")" ] ||
        e2e_fail "$command installs $(private_installed | tr '\n' ' ')"
    everything+=($(named "$command"))
done
# Everything the commands name, together with the Designer plugin, and then removed. (talvo24-mqtt, whose
# scripts need programs in the root, is installed and removed below, in a root that has them.)
for package in talvo24 talvo24-simboard libtalvo24-1 libtalvo24-dev python3-talvo24; do
    [[ " ${everything[*]} " == *" $package "* ]] || e2e_fail "no install command of the README names $package"
done
private_apt "$work/apt"
all=$(printf './build/%s_*.deb ' $(printf '%s\n' "${everything[@]}" talvo24-designer | sort -u))
out=$(run_as_written "apt install $all") || e2e_fail "installing all of $all: $out"
out=$(run_as_written "$removal") || e2e_fail "$removal: $out"
[ -z "$(private_installed)" ] || e2e_fail "$removal leaves $(private_installed | tr '\n' ' ')"
[ -z "$(find "$PRIVATE_ROOT/usr" -type f 2>/dev/null)" ] ||
    e2e_fail "$removal leaves files: $(find "$PRIVATE_ROOT/usr" -type f | head -n 5)"
# After a `dpkg -i` of the programs alone, which leaves them unconfigured, the README's repair configures
# them.
private_apt "$work/apt"
private_dpkg -i "$main" >"$work/apt/dpkg-alone.log" 2>&1 && e2e_fail "dpkg configures talvo24 without a board library"
out=$(run_as_written "$repair") || e2e_fail "$repair: $out"
private_installed | grep -qx talvo24 || e2e_fail "$repair does not configure talvo24: $out"

# talvo24-mqtt as the README's "The board on the network" installs it, in a private root with this machine's
# programs beneath it (private_system), since its scripts need them: adduser makes the service's user, the
# configuration becomes readable by it alone. Then the README's example, run as written there; then the
# Install section's removal and a purge leave nothing but the system user, which Debian keeps.
mapfile -t netcommands < <(section_commands "The board on the network")
netinstall=${netcommands[0]:-}
[[ $netinstall == "apt install mosquitto mosquitto-clients ./build/"* ]] ||
    e2e_fail "The board on the network does not begin with its install command: $netinstall"
private_apt "$work/apt"
private_system
out=$(private_system_run "cd '$checkout' && $netinstall" 2>&1) || e2e_fail "$netinstall: $out"
[ "$(private_installed)" = "$(named "$netinstall")" ] || e2e_fail "$netinstall installs $(private_installed | tr '\n' ' ')"
# What the service's user is and may read, seen from inside the root: a system user without a home or a
# login, in plugdev; the configuration root's, in the user's group, mode 0640, a conffile to dpkg.
# `talvo24-mqtt --check` as that user reads it, and as another user is refused.
facts=$(private_system_run '
    in_root() { chroot "$PRIVATE_ROOT" "$@"; }
    as_user() { in_root setpriv --reuid="${1%:*}" --regid="${1#*:}" --init-groups "${@:2}"; }
    echo "user $(in_root getent passwd _talvo24-mqtt | cut -d: -f1,6,7)"
    echo "system $(( $(in_root id -u _talvo24-mqtt) < 1000 ))"
    echo "groups $(in_root id -nG _talvo24-mqtt)"
    echo "config $(in_root stat -c "%U:%G %a" /etc/talvo24/mqtt.toml)"
    echo "version $(as_user _talvo24-mqtt:_talvo24-mqtt talvo24-mqtt --version 2>&1)"
    as_user _talvo24-mqtt:_talvo24-mqtt talvo24-mqtt --check --config /etc/talvo24/mqtt.toml >"$PRIVATE_ROOT/tmp/check.out" 2>&1
    echo "check $? $(grep -c "mqtt://localhost:1883" "$PRIVATE_ROOT/tmp/check.out")"
    as_user nobody:nogroup talvo24-mqtt --check --config /etc/talvo24/mqtt.toml >/dev/null 2>&1
    echo "other $?"' 2>&1)
conffiles=$(dpkg-query --admindir="$PRIVATE_ROOT/var/lib/dpkg" -W -f '${Conffiles}' talvo24-mqtt)
expected="user _talvo24-mqtt:/nonexistent:/usr/sbin/nologin
system 1
groups _talvo24-mqtt plugdev
config root:_talvo24-mqtt 640
version talvo24-mqtt $(field "$mqttpkg" Version | sed 's/-[^-]*$//')
check 0 1
other 2"
[ "$facts" = "$expected" ] || e2e_fail "talvo24-mqtt installed: $facts (expected: $expected; check: $(cat "$PRIVATE_ROOT/tmp/check.out"))"
grep -q '^ /etc/talvo24/mqtt.toml [0-9a-f]\{32\}$' <<<"$conffiles" || e2e_fail "talvo24-mqtt's conffiles to dpkg: $conffiles"
# The units: the system unit's exposure as systemd rates it offline, and both as systemd reads them.
# (Outside private_system_run, what the packages put in the root lies in its upper layers.)
unit=$PRIVATE_SYSTEM/usr/lib/systemd/system/talvo24-mqtt.service
exposure=$(systemd-analyze security --offline=true "$unit" 2>&1 | sed -n 's/.*Overall exposure level for talvo24-mqtt.service: \([0-9.]*\).*/\1/p')
[ -n "$exposure" ] && awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' ||
    e2e_fail "the system unit's exposure: $(systemd-analyze security --offline=true "$unit" 2>&1 | tail -n 3)"
e2e_log "talvo24-mqtt.service: exposure $exposure"
for unit in /usr/lib/systemd/system/talvo24-mqtt.service /usr/lib/systemd/user/talvo24-mqtt.service; do
    out=$(private_system_run "chroot \"\$PRIVATE_ROOT\" systemd-analyze verify --man=no $unit" 2>&1) ||
        e2e_fail "systemd-analyze verify $unit: $out"
done
# The README's example after its install line, on a broker of the private network's own.
printf '%s\n' "${netcommands[@]:1}" >"$work/network-commands"
out=$(private_system_run "bash '$(dirname "${BASH_SOURCE[0]}")/networkexample.sh' '$work/network-commands' '$E2E_ARTIFACTS/network'" 2>&1) ||
    e2e_fail "the README's example of the board on the network: $out"
e2e_log "$out"
out=$(private_system_run "cd '$checkout' && $removal" 2>&1) || e2e_fail "$removal: $out"
[ -z "$(private_installed)" ] || e2e_fail "$removal leaves $(private_installed | tr '\n' ' ')"
# Removed, not purged: the configuration stays, as dpkg keeps conffiles.
[ -f "$PRIVATE_SYSTEM/etc/talvo24/mqtt.toml" ] &&
    dpkg-query --admindir="$PRIVATE_ROOT/var/lib/dpkg" -W -f '${db:Status-Abbrev}' talvo24-mqtt | grep -q '^rc' ||
    e2e_fail "$removal does not keep talvo24-mqtt's configuration until a purge"
out=$(private_system_run "apt purge talvo24-mqtt" 2>&1) || e2e_fail "apt purge talvo24-mqtt: $out"
# The account files are what adduser (and, where this machine has the user, its removal above) rewrote.
leftovers=$(private_system_leftovers | grep -vxE 'etc/(passwd|group|shadow|gshadow|subuid|subgid)-?|etc/\.pwd\.lock')
[ -z "$leftovers" ] || e2e_fail "removed and purged, talvo24-mqtt leaves: $leftovers"
grep -q '^_talvo24-mqtt:' "$PRIVATE_SYSTEM/etc/passwd" || e2e_fail "the purge removed the system user"
unset APT_CONFIG

root=$work/root
for package in "$main" "$sim" "$designer" "$lib" "$dev" "$py" "${debug[@]}"; do
    dpkg -x "$package" "$root" || e2e_fail "dpkg -x $package failed"
done
# Each package's md5sums name every file it installs by its installed path, with the right sum, so that
# dpkg --verify checks them all.
for package in "$main" "$sim" "$designer" "$lib" "$dev" "$py" "${debug[@]}"; do
    control=$work/control/$(basename "$package")
    mkdir -p "$work/control" && dpkg-deb -e "$package" "$control"
    files=$(dpkg-deb -c "$package" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' | sort)
    [ "$(awk '{print $2}' "$control/md5sums" | sort)" = "$files" ] ||
        e2e_fail "the md5sums of $(basename "$package") do not list its files: $(head -n 3 "$control/md5sums")"
    (cd "$root" && md5sum --quiet -c "$control/md5sums") || e2e_fail "$(basename "$package"): md5sums differ"
done
# The debug symbols lie where gdb looks for them: under the build ID of the stripped program or library.
for binary in usr/bin/talvo24-settings usr/bin/talvo24-iodemo usr/bin/talvo24-io usr/bin/talvo-sim \
    "$private/libsetupctrls.so" "$private/libtalvoplatform.so" "$private/libORVUSB.so" "$private/libORVWDM.so" \
    "$private/libtalvo24.so.1.0.0" "$plugin" "$extension"; do
    id=$(readelf -n "$root/$binary" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
    symbols=$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -n "$id" ] && file -b "$symbols" | grep -q 'with debug_info' || e2e_fail "no debug symbols for $binary"
done
# The plugin finds the controls and platform libraries of the package it depends on, through its run path
# alone.
for library in libsetupctrls.so libtalvoplatform.so; do
    found=$(ldd "$root/$plugin" | sed -n "s/.*${library//./\\.} => \(.*\) (0x.*/\1/p")
    [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$root/$private/$library")" ] ||
        e2e_fail "the Designer plugin does not find $library in the root: $(ldd "$root/$plugin" | grep "${library%.so}")"
done

# The programs find our libraries through their own run path, and through nothing else.
for program in talvo24-settings talvo24-iodemo talvo24-io; do
    runpath=$(readelf -d "$root/usr/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [ "$runpath" = "\$ORIGIN/../$TALVO_ARCH_LIBDIR/talvo24" ] || e2e_fail "$program has the run path '$runpath'"
    file -b "$root/usr/bin/$program" | grep -q ', stripped' || e2e_fail "$program is not stripped"
done

# The manual pages render without a warning.
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/man3/*.3.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || e2e_fail "$(basename "$page"): $warnings"
done
# talvo24-io runs from the root, on the root's board library, and its completion completes line names.
ORVUSB_SIM_DEVICES='12:0x8032:TALVO-24' XDG_RUNTIME_DIR=$work "$root/usr/bin/talvo24-io" list |
    grep -qx '12  0x8032  TALVO-24  TALVO-24' ||
    e2e_fail "talvo24-io list from the root: $("$root/usr/bin/talvo24-io" list 2>&1)"
(
    source "$root/usr/share/bash-completion/completions/talvo24-io"
    COMP_LINE="talvo24-io get A"
    COMP_POINT=${#COMP_LINE}
    _talvo24_io
    [ "${COMPREPLY[*]}" = "A A0 A1 A2 A3 A4 A5 A6 A7" ]
) || e2e_fail "the installed completion does not complete line names"

# The examples, built from the root with the commands at their tops (pkg-config told that the root is the
# system's root), run against the simulated board: the list of devices and the lines; a wait for B0 to fall,
# ended by talvo-sim, then the relay switched and put back. The programs find the root's libraries through
# the run path the flags gave them, with no LD_LIBRARY_PATH.
examples=$work/examples
mkdir -p "$examples" "$work/runtime" && chmod 700 "$work/runtime"
cp "$root"/usr/share/doc/libtalvo24-dev/examples/* "$examples"
export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/$archlib/pkgconfig XDG_RUNTIME_DIR=$work/runtime
unset ORVUSB_SIM_DEVICES
command_of() { sed -n '/Build and run:/{n;s#^ *\(\*\|//\) *##p;q}' "$examples/$1"; }
sim() { "$root/usr/bin/talvo-sim" "$@"; }
build=$(command_of listlines.c)
[ -n "$build" ] || e2e_fail "listlines.c gives no build command"
out=$(cd "$examples" && bash -c "$build" 2>&1) || e2e_fail "listlines ($build): $out"
grep -qx 'device 0: product 0x8032, TALVO-24' <<<"$out" || e2e_fail "listlines lists: $out"
grep -qx 'C: C0=0 C1=0 C2=0 C3=0 C4=0 C5=0 C6=0 C7=0' <<<"$out" || e2e_fail "listlines reads: $out"
ldd "$examples/listlines" | grep -q "libORVUSB.so => $root/$private/libORVUSB.so " ||
    e2e_fail "listlines does not load the root's board library: $(ldd "$examples/listlines")"
build=$(command_of waitrelay.cpp)
[ -n "$build" ] || e2e_fail "waitrelay.cpp gives no build command"
(cd "$examples" && exec bash -c "$build" >"$examples/waitrelay.out" 2>&1) &
waiter=$!
e2e_until 120 grep -q '^waiting for B0 to fall' "$examples/waitrelay.out" ||
    e2e_fail "waitrelay does not wait: $(cat "$examples/waitrelay.out")"
sim set B0 0
wait "$waiter" || e2e_fail "waitrelay ended with $?: $(cat "$examples/waitrelay.out")"
grep -qx 'B0 fell; C0 on for 200 ms' "$examples/waitrelay.out" || e2e_fail "waitrelay: $(cat "$examples/waitrelay.out")"
[ "$(sim show --once | awk '$1 == "Relays" {print $NF}')" = 0x00 ] || e2e_fail "waitrelay left the relay on"
ldd "$examples/waitrelay" | grep -q "libtalvo24.so.1 => $root/$private/libtalvo24.so.1 " ||
    e2e_fail "waitrelay does not load the root's board library: $(ldd "$examples/waitrelay")"
out=$(cd "$examples" && ./waitrelay B1 C1 50ms 2>&1)
status=$?
[ "$status" -eq 3 ] && grep -qx 'waitrelay: B1 did not fall in time' <<<"$out" ||
    e2e_fail "waitrelay's timeout ($status): $out"
# The CMake packages, found in the root.
mkdir -p "$examples/cmake"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(kit LANGUAGES C CXX)' \
    'find_package(ORVUSB REQUIRED)' 'find_package(Talvo24 1.0 REQUIRED)' \
    "add_executable(listlines $examples/listlines.c)" 'target_link_libraries(listlines PRIVATE ORVUSB::ORVUSB)' \
    "add_executable(waitrelay $examples/waitrelay.cpp)" 'target_link_libraries(waitrelay PRIVATE Talvo24::Talvo24)' \
    >"$examples/cmake/CMakeLists.txt"
out=$(cmake -S "$examples/cmake" -B "$examples/cmake/build" -DCMAKE_PREFIX_PATH="$root/usr" 2>&1 &&
    cmake --build "$examples/cmake/build" 2>&1) || e2e_fail "the CMake packages: $out"
"$examples/cmake/build/listlines" | grep -qx 'device 0: product 0x8032, TALVO-24' ||
    e2e_fail "listlines built by CMake: $("$examples/cmake/build/listlines" 2>&1)"
# A component neither package has fails find_package as CMake's own packages do, naming the package, and
# one asked for as optional does not.
for package in Talvo24 ORVUSB; do
    mkdir -p "$examples/components-$package"
    printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(components LANGUAGES CXX)' \
        "find_package($package 1.0 REQUIRED COMPONENTS Bad)" >"$examples/components-$package/CMakeLists.txt"
    out=$(cmake -S "$examples/components-$package" -B "$examples/components-$package/build" \
        -DCMAKE_PREFIX_PATH="$root/usr" 2>&1) && e2e_fail "find_package($package COMPONENTS Bad) succeeds: $out"
    # CMake wraps its message: the words are compared on one line.
    tr -s ' \n' '  ' <<<"$out" | grep -q "set ${package}_FOUND to FALSE so package \"$package\" is considered to be NOT FOUND" ||
        e2e_fail "find_package($package COMPONENTS Bad) fails otherwise: $out"
    printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(components LANGUAGES CXX)' \
        "find_package($package 1.0 REQUIRED OPTIONAL_COMPONENTS Bad)" \
        >"$examples/components-$package/CMakeLists.txt"
    out=$(cmake -S "$examples/components-$package" -B "$examples/components-$package/build" \
        -DCMAKE_PREFIX_PATH="$root/usr" 2>&1) || e2e_fail "find_package($package OPTIONAL_COMPONENTS Bad): $out"
done
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR

# The Python module from the root's module folder, its extension on the root's board library through its
# run path alone, and the example program's test run where the package put it, on the root's talvo-sim.
runpath=$(readelf -d "$root/$extension" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
# Its one run path, with $ORIGIN put in, must be the package's private folder.
[ "$(realpath -m "${runpath/\$ORIGIN/$(dirname "$root/$extension")}")" = "$(realpath -m "$root/$private")" ] ||
    e2e_fail "the extension has the run path '$runpath'"
out=$(PYTHONPATH=$root/$pydir /usr/bin/python3 -c 'import talvo24; print(talvo24.__file__); print(talvo24.devices()); print(open("/proc/self/maps").read())' 2>&1) ||
    e2e_fail "import talvo24 from the root: $out"
grep -qx "$root/$pydir/talvo24/__init__.py" <<<"$out" || e2e_fail "talvo24 imported from elsewhere: $(head -n 1 <<<"$out")"
for library in libtalvo24.so.1.0.0 libORVUSB.so; do
    grep -q " $root/$private/$library$" <<<"$out" || e2e_fail "the module does not load the root's $library"
done
out=$(cd "$root/usr/share/doc/python3-talvo24/examples" && PATH=$root/usr/bin:$PATH PYTHONPATH=$root/$pydir \
    PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -p no:cacheprovider -q 2>&1) ||
    e2e_fail "the Python example's test from the root: $out"
e2e_log "python3-talvo24 example: $(tail -n 1 <<<"$out")"

desktop-file-validate "$root"/usr/share/applications/*.desktop || e2e_fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.xml >"$E2E_ARTIFACTS/appstream.log" 2>&1 ||
    { cat "$E2E_ARTIFACTS/appstream.log" >&2; e2e_fail "appstreamcli validate"; }
# lintian with every tag shown. Errors and warnings fail, and so do the hardening tags and unneeded sections,
# which it reports as information only; but for these, each kept for its reason:
# - initial-upload-closes-no-bugs: a first upload to Debian closes its intent-to-package bug; these packages
#   are not uploaded to Debian.
# - hardening-no-fortify-functions on talvo24-iodemo: compiled with _FORTIFY_SOURCE like everything else, but
#   at none of its few calls to a checked libc function did the compiler know the destination's size without
#   also proving the call safe, so none needed the checked form (a case lintian's own explanation names).
#   The same holds for the Python module's extension, whose few such calls copy and read fixed sizes, and for
#   the platform library, whose only such calls are to memcpy.
kept='^W: (talvo24(-simboard|-designer|-mqtt)?|libtalvo24-1|libtalvo24-dev|python3-talvo24): initial-upload-closes-no-bugs '
kept+='|^I: talvo24: hardening-no-fortify-functions \[usr/bin/talvo24-iodemo\]$'
kept+='|^I: talvo24: hardening-no-fortify-functions \[usr/lib/[^]]*/talvo24/libtalvoplatform\.so\]$'
kept+='|^I: python3-talvo24: hardening-no-fortify-functions \[usr/lib/python3/dist-packages/talvo24/_core\.cpython-311-x86_64-linux-gnu\.so\]$'
# lintian leaves temporary files behind in TMPDIR (its ELF symbol caches): they go into the work folder.
mkdir -p "$work/tmp"
TMPDIR=$work/tmp lintian --pedantic -I --fail-on none --tag-display-limit 0 "$main" "$sim" "$designer" "$lib" "$dev" "$py" "$mqttpkg" "${debug[@]}" \
    >"$E2E_ARTIFACTS/lintian.log" 2>&1 || { cat "$E2E_ARTIFACTS/lintian.log" >&2; e2e_fail "lintian failed"; }
cat "$E2E_ARTIFACTS/lintian.log" >&2
! grep -E '^[EW]: |: (hardening-|binary-has-unneeded-section)' "$E2E_ARTIFACTS/lintian.log" | grep -vE "$kept" ||
    e2e_fail "lintian reports the tags above"

# Started from the root as a user would, on the display the window manager runs.
e2e_start_display 1280x1024
unset QT_QPA_PLATFORM
run_from_root() {
    e2e_run "$root/usr/bin/$1"
}
# maps_root PID LIBRARY: the process maps that library from the root, and none of ours from elsewhere.
maps_root() {
    local maps
    maps=$(awk '{print $6}' "/proc/$1/maps" | sort -u)
    grep -qx "$root/$private/$2" <<<"$maps" || e2e_fail "$2 not mapped from the root: $(grep "$2" <<<"$maps")"
    ! grep -E 'lib(setupctrls|talvoplatform|ORVUSB|ORVWDM)\.so' <<<"$maps" | grep -qv "^$root/" ||
        e2e_fail "libraries of ours mapped from outside the root"
}
has_icon() { xprop -id "$1" _NET_WM_ICON | grep -q 'Icon ('; }
# belongs_to_entry WINDOW DESKTOP_ID: the window's WM_CLASS instance is the StartupWMClass of its desktop
# entry, by which a dock puts the running window on the entry's icon.
belongs_to_entry() {
    local entry class
    entry=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$2.desktop")
    class=$(xprop -id "$1" WM_CLASS)
    [ -n "$entry" ] && grep -qF "= \"$entry\"," <<<"$class" ||
        e2e_fail "$2: the window's $class does not match StartupWMClass '$entry'"
}

run_from_root talvo24-settings
settings=$E2E_LAST_PID
win=$(e2e_wait_window '^Setup$' 40) || e2e_fail "talvo24-settings: no window titled Setup"
e2e_until 20 sh -c "xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT" ||
    e2e_fail "Setup is not maximized"
maps_root "$settings" libsetupctrls.so
maps_root "$settings" libtalvoplatform.so
has_icon "$win" || e2e_fail "Setup carries no icon"
belongs_to_entry "$win" org.talvo24.Settings
e2e_screenshot "$E2E_ARTIFACTS/settings.png"
wmctrl -c Setup
e2e_wait_exit "$settings" 20 || e2e_fail "talvo24-settings did not end when closed"

run_from_root talvo24-iodemo
iodemo=$E2E_LAST_PID
win=$(e2e_wait_window '^TALVO-24 Sample$' 40) || e2e_fail "talvo24-iodemo: no window titled TALVO-24 Sample"
maps_root "$iodemo" libORVUSB.so
maps_root "$iodemo" libtalvoplatform.so
# The sample needs the platform layer alone, not the controls. (libjpeg still comes at run time, with the
# JPEG plugin among the image format plugins Qt loads itself; the test libraries checks what we link.)
! grep '/libsetupctrls\.so' "/proc/$iodemo/maps" || e2e_fail "talvo24-iodemo maps the controls library"
has_icon "$win" || e2e_fail "TALVO-24 Sample carries no icon"
belongs_to_entry "$win" org.talvo24.IoDemo
e2e_screenshot "$E2E_ARTIFACTS/iodemo.png"
e2e_log "PASS"
