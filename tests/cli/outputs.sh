#!/bin/bash
# The files a run is asked to write (--dump-state, --screenshot, --record):
# made under missing folders, written in place onto devices and pipes, a
# folder refused, and a failed write said in the exit status.
#   outputs.sh <mintfall executable>
game=$1
source "$(dirname "$0")/checks.sh"
run() { "$game" --headless --frames 5 --size 90x160 --data-dir "$work/data" "$@"; }

run --dump-state "$work/new/a/state.json" --screenshot "$work/new/b/shot.png" --record "$work/new/c/run.txt" \
    >/dev/null 2>&1 || fail "writing under missing folders failed"
[[ -s "$work/new/a/state.json" && -s "$work/new/b/shot.png" && -s "$work/new/c/run.txt" ]] ||
    fail "missing folders were not made for all three outputs"

out=$(run --dump-state /dev/stdout 2>/dev/null)
[[ "$out" == *'"frame": 5'* ]] || fail "--dump-state /dev/stdout did not reach standard output"

mkfifo "$work/pipe"
cat "$work/pipe" >"$work/from-pipe" &
run --dump-state "$work/pipe" >/dev/null 2>&1 || fail "--dump-state onto a FIFO failed"
wait
[[ -p "$work/pipe" && "$(cat "$work/from-pipe")" == *'"frame": 5'* ]] || fail "the FIFO was not written in place"

for option in --dump-state --screenshot --record; do
    mkdir -p "$work/folder$option"
    err=$(run "$option" "$work/folder$option" 2>&1 >/dev/null)
    [[ $? -ne 0 && "$err" == *"it is a folder"* ]] || fail "$option onto a folder: $err"
    [[ -d "$work/folder$option" ]] || fail "$option replaced a folder"
done

if [[ -w /dev/full ]]; then
    for option in --dump-state --screenshot --record; do
        run "$option" /dev/full >/dev/null 2>&1 && fail "$option /dev/full reported success"
        [[ -c /dev/full ]] || fail "$option turned /dev/full into a file"
    done
fi
finish
