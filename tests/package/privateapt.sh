# A machine of apt's and dpkg's own for the package tests, so that what the test sees never depends on what
# this machine has installed: `private_apt DIR` makes a root under DIR whose dpkg database is this machine's
# without any package of ours (nor another that provides the board libraries), and an apt configuration
# (exported as APT_CONFIG) that installs into that root and reads and writes nothing of the machine's own
# state. apt knows no package source there: what is not installed already must come from the .deb files a
# command names, so nothing is ever downloaded. Commands run as written (`apt install ./build/...`) then act
# on the private root alone. Needs root, as apt and dpkg do.

# The packages of ours, by name, and the maker's by what it provides.
private_apt_ours='^(talvo24|talvo24-simboard|talvo24-designer|libtalvo24-1|libtalvo24-dev|python3-talvo24)(-dbgsym)?$'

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
