# A machine of apt's and dpkg's own for the package tests, so that what the test sees never depends on what
# this machine has installed: `private_apt DIR` makes a root under DIR whose dpkg database is this machine's
# without any package of ours (nor another that provides the board libraries), and an apt configuration
# (exported as APT_CONFIG) that installs into that root and reads and writes nothing of the machine's own
# state. apt knows no package source there: what is not installed already must come from the .deb files a
# command names, so nothing is ever downloaded. Commands run as written (`apt install ./build/...`) then act
# on the private root alone. Needs root, as apt and dpkg do.

# The packages of ours, by name, and the maker's by what it provides.
private_apt_ours='^(talvo24|talvo24-simboard|talvo24-designer|talvo24-mqtt|libtalvo24-1|libtalvo24-dev|python3-talvo24)(-dbgsym)?$'

private_apt() {
    local dir=$1
    rm -rf "$dir"
    PRIVATE_ROOT=$dir/root
    local admin=$PRIVATE_ROOT/var/lib/dpkg
    mkdir -p "$admin/updates" "$admin/info" "$admin/triggers" "$PRIVATE_ROOT/var/log" "$dir/etc" "$dir/state" \
        "$dir/cache" "$dir/log"
    # This machine's packages but ours, paragraph by paragraph. No trigger interests are copied: the
    # machine's triggers (man-db's, the icon cache's) must not run for files in the private root.
    awk -v ours="$private_apt_ours" 'BEGIN { RS = ""; ORS = "\n\n" }
        {
            name = ""; provides = ""
            n = split($0, lines, "\n")
            for (i = 1; i <= n; i++) {
                if (lines[i] ~ /^Package: /) name = substr(lines[i], 10)
                if (lines[i] ~ /^Provides: /) provides = lines[i]
            }
            if (name ~ ours || provides ~ /[ ,]talvo24-board-libraries([ ,(]|$)/) next
            print
        }' /var/lib/dpkg/status >"$admin/status"
    # dpkg warns for every installed package whose list of files it cannot find: an empty list each.
    dpkg-query --admindir="$admin" -W -f '${binary:Package}\n' | while read -r package; do
        : >"$admin/info/$package.list"
    done
    APT_CONFIG=$dir/apt.conf
    export APT_CONFIG
    cat >"$APT_CONFIG" <<EOF
Dir::Etc::main "/dev/null";
Dir::Etc::parts "$dir/etc";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$dir/etc";
Dir::Etc::preferences "/dev/null";
Dir::Etc::preferencesparts "$dir/etc";
Dir::State "$dir/state";
Dir::State::status "$admin/status";
Dir::Cache "$dir/cache";
Dir::Log "$dir/log";
Debug::NoLocking "true";
APT::Get::Assume-Yes "true";
APT::Install-Recommends "false";
DPkg::Options { "--root=$PRIVATE_ROOT"; "--log=$PRIVATE_ROOT/var/log/dpkg.log"; };
EOF
}

# private_dpkg ARGS...: dpkg on the private root.
private_dpkg() {
    dpkg --root="$PRIVATE_ROOT" --log="$PRIVATE_ROOT/var/log/dpkg.log" "$@"
}

# private_installed: our packages dpkg has installed and configured in the private root, one a line, sorted.
private_installed() {
    dpkg-query --admindir="$PRIVATE_ROOT/var/lib/dpkg" -W -f '${db:Status-Abbrev} ${Package}\n' 2>/dev/null |
        awk -v ours="$private_apt_ours" '$1 == "ii" && $2 ~ ours { print $2 }' | sort
}

# A package whose maintainer scripts run needs programs in the root they run in (dpkg runs them chrooted into
# it): `private_system_run COMMAND` runs COMMAND in a mount and network namespace of its own in which the
# private root has this machine's /usr and /etc as the lower layers of an overlay. Whatever dpkg, the
# scripts (adduser) and the programs write there lands in upper layers under $PRIVATE_SYSTEM, never in the
# machine's own; the network is a loopback of its own, so a broker there on the usual port is the command's
# alone. The first run takes out of the root whatever of ours this machine has installed (its files and
# the service's user), so that the root holds exactly what the packages installed there put in.
private_system() {
    PRIVATE_SYSTEM=$(dirname "$PRIVATE_ROOT")/system
    mkdir -p "$PRIVATE_SYSTEM"
    local link
    for link in bin sbin lib lib64; do
        ln -sfn "usr/$link" "$PRIVATE_ROOT/$link"
    done
    mkdir -p "$PRIVATE_ROOT/dev" "$PRIVATE_ROOT/proc" "$PRIVATE_ROOT/tmp" "$PRIVATE_ROOT/run"
    chmod 1777 "$PRIVATE_ROOT/tmp"
    local ours
    ours=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' 2>/dev/null |
        awk -v ours="$private_apt_ours" '$1 ~ /^[ih]/ && $2 ~ ours { print $2 }')
    private_system_run "
        for package in $(tr '\n' ' ' <<<"$ours"); do
            dpkg-query -L \"\$package\" | while read -r path; do
                [ -d \"\$PRIVATE_ROOT\$path\" ] && [ ! -L \"\$PRIVATE_ROOT\$path\" ] || rm -f \"\$PRIVATE_ROOT\$path\"
            done
        done
        rm -rf \"\$PRIVATE_ROOT/etc/talvo24\"
        if chroot \"\$PRIVATE_ROOT\" getent passwd _talvo24-mqtt >/dev/null; then
            chroot \"\$PRIVATE_ROOT\" userdel _talvo24-mqtt
        fi"
}

private_system_run() {
    PRIVATE_ROOT=$PRIVATE_ROOT PRIVATE_SYSTEM=$PRIVATE_SYSTEM unshare --mount --net --fork bash -c '
        set -e
        ip link set lo up
        for layer in usr etc; do
            mkdir -p "$PRIVATE_SYSTEM/$layer" "$PRIVATE_SYSTEM/work-$layer" "$PRIVATE_ROOT/$layer"
            mount -t overlay overlay -o "lowerdir=/$layer,upperdir=$PRIVATE_SYSTEM/$layer,workdir=$PRIVATE_SYSTEM/work-$layer" \
                "$PRIVATE_ROOT/$layer"
        done
        mount --rbind /dev "$PRIVATE_ROOT/dev"
        mount -t proc proc "$PRIVATE_ROOT/proc"
        set +e
        bash -c "$1"' private-system "$1"
}

# private_system_leftovers: the files and links that the private root holds beyond the machine's own, dpkg's
# database and what programs run there leave in /tmp and /run (memory on a real system): what packages left
# behind once removed and purged.
private_system_leftovers() {
    {
        (cd "$PRIVATE_SYSTEM" && find usr etc \( -type f -o -type l \) 2>/dev/null)
        (cd "$PRIVATE_ROOT" && find . -path ./var/lib/dpkg -prune -o -path ./var/log -prune -o -path ./tmp -prune -o \
            -path ./run -prune -o -path ./usr -prune -o -path ./etc -prune -o \( -type f -o -type l \) -print |
            sed 's|^\./||' |
            grep -vxE 'bin|sbin|lib|lib64')
    } | sort
}
