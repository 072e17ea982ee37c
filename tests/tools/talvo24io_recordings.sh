#!/usr/bin/env bash
# talvo24-io's recordings as a logic-analyser tool reads them: a VCD recorded while talvo-sim flips a line
# shows each transition in sigrok-cli at the time it happened, to within a few milliseconds, and the CSV
# recorded beside it has the same times; a recording without changes stays small however long it runs;
# one stopped by a full disk (here a file size limit) ends with what it had recorded, which sigrok-cli and
# talvo-sim still read; a refused recording changes no file; "-" is standard output.
source "$(dirname "$0")/simboard_lib.sh"
artifacts=${TALVO_ARTIFACTS:-/tmp}/talvo24io_recordings
mkdir -p "$artifacts"
now_ms() { date +%s%3N; }
# samples FILE COLUMN: the levels of one channel, a sample per millisecond from the recording's start, as
# sigrok-cli reads the VCD.
samples() {
    sigrok-cli -I vcd:downsample=1000 -i "$1" -O csv 2>>"$tmp/sigrok.err" |
        awk -F, -v column="$2" '/^[01]/ {print $column}'
}
# index_of_change LEVELS FROM: the first sample from FROM on whose level differs from sample FROM's.
index_of_change() {
    awk -v from="$2" 'NR == from + 1 {first = $1} NR > from + 1 && $1 != first {print NR - 1; exit}' <<<"$1"
}

"$sim" reset
"$io" record --vcd "$tmp/flip.vcd" --csv "$tmp/flip.csv" 2>"$tmp/record.err" &
record=$!
pids+=("$record")
until_true 10 grep -qs enddefinitions "$tmp/flip.vcd" || fail "record wrote no header"
sleep 0.3
before_fall=$(now_ms); "$sim" set A3 0; after_fall=$(now_ms)
sleep 0.4
before_rise=$(now_ms); "$sim" set A3 1; after_rise=$(now_ms)
sleep 0.2
kill -INT "$record"
wait "$record" || fail "record ended by Ctrl+C with $? ($(cat "$tmp/record.err"))"
cp "$tmp/flip.vcd" "$tmp/flip.csv" "$artifacts/"
grep -q '^talvo24-io: recorded 2 changes in ' "$tmp/record.err" || fail "record said: $(cat "$tmp/record.err")"
grep -qE '^\$comment polled [0-9]+ times in [0-9.]+ s: [0-9.]+ per second, [0-9]+ missed \$end$' "$tmp/flip.vcd" ||
    fail "no poll rate in the VCD: $(tail -n 3 "$tmp/flip.vcd")"

# A3 is the fourth channel. Sample 0 is the recording's start, whose wall-clock time the VCD's $date holds.
a3=$(samples "$tmp/flip.vcd" 4)
[ -n "$a3" ] || fail "sigrok-cli read nothing: $(cat "$tmp/sigrok.err")"
fall=$(index_of_change "$a3" 0)
rise=$(index_of_change "$a3" "$fall")
[ -n "$fall" ] && [ -n "$rise" ] || fail "sigrok-cli shows no fall and rise of A3"
[ "$(sed -n "$((fall + 1))p" <<<"$a3")" = 0 ] || fail "A3 does not fall at sample $fall"
start=$(date -d "$(sed -n 's/^\$date \(.*\) \$end$/\1/p' "$tmp/flip.vcd")" +%s%3N) || fail "no start time in \$date"
# The transition lies between the moments before and after talvo-sim set, give or take a few milliseconds
# (the sample grid, the poll, a busy machine).
within() {
    local name=$1 at=$2 from=$3 to=$4
    [ "$at" -ge $((from - 5)) ] && [ "$at" -le $((to + 5)) ] ||
        fail "$name at ${at} ms, outside ${from}-${to} ms (start $start)"
}
within fall $((start + fall)) "$before_fall" "$after_fall"
within rise $((start + rise)) "$before_rise" "$after_rise"
within "rise after fall" $((rise - fall)) $((before_rise - after_fall)) $((after_rise - before_fall))

# The CSV has a row for the start and one per change, at the times of the VCD's.
vcd_times=$(awk '/^#/ {print substr($0, 2)}' "$tmp/flip.vcd" | sed '$d' | paste -sd' ') # the end time left out
csv_times=$(awk -F, 'NR > 1 {split($1, t, "."); print t[1] * 1000000 + t[2]}' "$tmp/flip.csv" | paste -sd' ')
[ "$vcd_times" = "$csv_times" ] || fail "VCD times '$vcd_times', CSV times '$csv_times'"
awk -F, 'NR == 1 && NF != 25 {exit 1} NR == 3 && $5 != 0 {exit 1} NR == 4 && $5 != 1 {exit 1}' "$tmp/flip.csv" ||
    fail "the CSV rows: $(cat "$tmp/flip.csv")"

# No change: the size does not grow with the time recorded.
"$io" record --vcd "$tmp/idle.vcd" --csv "$tmp/idle.csv" --duration 2s 2>/dev/null || fail "record --duration"
[ "$(stat -c %s "$tmp/idle.vcd")" -lt 1024 ] || fail "an idle VCD of 2 s has $(stat -c %s "$tmp/idle.vcd") bytes"
[ "$(wc -l <"$tmp/idle.csv")" = 2 ] || fail "an idle CSV has rows other than the start"
[ "$(samples "$tmp/idle.vcd" 1 | wc -l)" -ge 1 ] || fail "sigrok-cli cannot read the idle recording"

# A refused recording changes no file: an output that cannot be opened (here in a folder that does not
# exist) leaves an existing first output as it was, and one it created is not left behind.
printf 'an earlier recording\n' >"$tmp/earlier.vcd"
cp "$tmp/earlier.vcd" "$tmp/earlier.copy"
"$io" record --vcd "$tmp/earlier.vcd" --csv "$tmp/no-such-folder/x.csv" 2>"$tmp/refused.err"
[ $? = 1 ] || fail "record with an output that cannot be opened: status not 1 ($(cat "$tmp/refused.err"))"
grep -qx "talvo24-io: cannot record: $tmp/no-such-folder/x.csv: No such file or directory" "$tmp/refused.err" ||
    fail "the refusal said: $(cat "$tmp/refused.err")"
cmp -s "$tmp/earlier.vcd" "$tmp/earlier.copy" || fail "a refused recording changed the existing VCD"
"$io" record --vcd "$tmp/new.vcd" --csv "$tmp/no-such-folder/x.csv" 2>/dev/null
[ ! -e "$tmp/new.vcd" ] || fail "a refused recording left the file it created"

# "-" is standard output, for one of the outputs; the other is a file as usual.
(cd "$tmp" && "$io" record --vcd - --csv "$tmp/beside.csv" --duration 300ms >"$tmp/stdout.vcd" 2>"$tmp/stdout.err") ||
    fail "record --vcd -: $(cat "$tmp/stdout.err")"
[ ! -e "$tmp/-" ] || fail "record --vcd - wrote a file named -"
grep -q '^\$enddefinitions' "$tmp/stdout.vcd" || fail "no VCD on standard output: $(head -c 300 "$tmp/stdout.vcd")"
[ "$(samples "$tmp/stdout.vcd" 1 | wc -l)" -ge 1 ] || fail "sigrok-cli cannot read the VCD from standard output"
[ "$(wc -l <"$tmp/beside.csv")" = 2 ] || fail "the CSV beside standard output: $(cat "$tmp/beside.csv")"
"$io" record --csv - --duration 100ms 2>/dev/null | grep -q '^time,A0,' || fail "record --csv - printed no CSV"

# A full disk before the first record (/dev/full for the VCD): nothing is kept, the message says so rather
# than "up to 0 s", and the CSV whose first record did fit is not left behind either.
printf 'an earlier recording\n' >"$tmp/zero.csv"
"$io" record --vcd /dev/full --csv "$tmp/zero.csv" 2>"$tmp/zero.err"
[ $? = 1 ] || fail "record on a full disk at once: status not 1 ($(cat "$tmp/zero.err"))"
grep -qx "talvo24-io: /dev/full: No space left on device; nothing was kept" "$tmp/zero.err" ||
    fail "record on a full disk at once said: $(cat "$tmp/zero.err")"
[ ! -e "$tmp/zero.csv" ] || fail "'nothing was kept', but the CSV is left: $(cat "$tmp/zero.csv")"

# A full disk: with a file size limit of 2 KiB, record ends with status 1 and one line saying what was kept,
# and the file holds whole records only.
(
    ulimit -f 2
    exec "$io" record --vcd "$tmp/full.vcd"
) 2>"$tmp/full.err" &
record=$!
pids+=("$record")
level=0
for _ in $(seq 400); do
    kill -0 "$record" 2>/dev/null || break
    level=$((1 - level))
    "$sim" set B2 "$level"
    sleep 0.01
done
wait "$record"
status=$?
cp "$tmp/full.vcd" "$artifacts/" 2>/dev/null
[ "$status" = 1 ] || fail "record on a full disk: status $status ($(cat "$tmp/full.err"))"
grep -qxE "talvo24-io: $tmp/full.vcd: File too large; the recording up to [0-9.]+ s is kept" "$tmp/full.err" ||
    fail "record on a full disk said: $(cat "$tmp/full.err")"
[ "$(wc -l <"$tmp/full.err")" = 1 ] || fail "more than one line: $(cat "$tmp/full.err")"
[ "$(tail -c 1 "$tmp/full.vcd" | od -An -c | tr -d ' ')" = '\n' ] || fail "the VCD ends inside a record"
[ "$(samples "$tmp/full.vcd" 11 | sort -u | wc -l)" = 2 ] || fail "sigrok-cli does not see B2 change: $(cat "$tmp/sigrok.err")"
"$sim" play "$tmp/full.vcd" || fail "talvo-sim cannot play the kept recording"

echo PASS
