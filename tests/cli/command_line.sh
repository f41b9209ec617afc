#!/bin/bash
# The executable refuses options it cannot honour before anything starts:
# exit status 2 and a message that names the option and a readable range.
#   command_line.sh <mintfall executable>
game=$1
source "$(dirname "$0")/checks.sh"

refused() {  # expected message, then the options
    local expect=$1
    shift
    local err status
    err=$("$game" --headless --no-render --frames 2 --data-dir "$work/run" "$@" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 2 && "$err" == *"$expect"* ]] ||
        fail "$* gave status $status and: $err (expected status 2 and: $expect)"
    [[ ${#err} -le 300 ]] || fail "$* explains itself in ${#err} characters"
}

refused "--autoplay: nan is not a number from 0 to 1" --autoplay nan
refused "--autoplay: 1.5 is not a number from 0 to 1" --autoplay 1.5
refused "--seed: 18446744073709551616 is not a whole number from 0 to 9223372036854775807" --seed 18446744073709551616
refused "--seed: -1 is not a whole number from 0" --seed -1
refused "--level: 1e23 is not a whole number from 1 to 9223372036854775807" --level 1e23
refused "--level: 18446744073709551616 is not a whole number" --level 18446744073709551616
refused "--level: 0 is not a whole number from 1" --level 0
refused "--frames: 0 is not a whole number from 1 to 5184000" --frames 0
refused "--size: 30000x30000 is not WIDTHxHEIGHT with each side a whole number from 1 to 8192" --size 30000x30000
refused "--size: 0x5 is not WIDTHxHEIGHT" --size 0x5
refused "--attempts: 99999999999 is not a whole number from 1 to 1000000" --attempts 99999999999
refused "--data-dir: the folder name is empty" --data-dir ''

# The largest values accepted still run.
if ! "$game" --headless --no-render --frames 2 --data-dir "$work/max" --seed 9223372036854775807 \
        --level 9223372036854775807 >/dev/null 2>&1; then
    fail "the largest seed and level were refused"
fi
finish
