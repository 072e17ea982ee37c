#!/usr/bin/env bash
# What the built programs load: IoDemo needs the platform library and the board library, not the controls
# library and not libjpeg that comes with it; and no process holds a class, a seam or any other definition
# of ours twice, as it would if one library's objects were also built into another library or a program.
set -u
bin=$TALVO_BIN
lib=$TALVO_LIB
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# The libraries of ours a binary names itself, and all libraries the loader would map for it.
ours() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | while read -r name; do
    [ -e "$lib/$name" ] && echo "$name"
done | sort; }
mapped() { ldd "$1" | awk '{print $1}'; }

needs=$(ours "$bin/IoDemo" | tr '\n' ' ')
[ "$needs" = "libORVUSB.so libtalvoplatform.so " ] || fail "IoDemo needs these libraries of ours: $needs"
for unwanted in libsetupctrls.so libjpeg.so; do
    ! mapped "$bin/IoDemo" | grep -q "^${unwanted%.so}\.so" || fail "IoDemo loads $unwanted"
done

# strong FILE: the global symbols a file defines, functions and data, leaving out the inline and template
# code every object may carry (weak and unique symbols) and the start-up symbols every binary has. A
# program's own symbol table counts (what was linked into it statically); a library's exported ones.
startup='_init|_fini|_start|main|_IO_stdin_used|__data_start|__dso_handle|__TMC_END__|__bss_start|_edata|_end'
strong() {
    local table=-D
    [ "${1#"$lib"/}" = "$1" ] && table=
    nm $table --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ {print $3}' | grep -vxE "$startup"
}

# process BINARY [DLOPENED...]: no symbol is defined in two of the files of ours one process maps.
process() {
    local binary=$1 files twice
    shift
    files=("$binary")
    while read -r path; do
        [ "$(dirname "$(realpath "$path")")" = "$(realpath "$lib")" ] && files+=("$path")
    done < <(ldd "$binary" | awk '$3 ~ /^\// {print $3}')
    for extra in "$@"; do files+=("$lib/$extra"); done
    twice=$(for file in "${files[@]}"; do strong "$file" | sort -u; done | sort | uniq -d | c++filt | head -n 5)
    [ -z "$twice" ] || fail "$(basename "$binary") maps two definitions of: $twice"
    echo "$(basename "$binary"): ${files[*]##*/}"
}

process "$bin/IoDemo"
process "$bin/Settings" libORVWDM.so
[ "$status" -eq 0 ] && echo PASS
exit $status
