#!/bin/bash
# A data folder the game cannot write (a read-only disk): the player is told
# once why progress cannot be saved, a headless run fails, and the files
# already there are left exactly as they were for the next run to read.
# Tests often run as root, for whom a folder's mode stops nothing, so the
# folder is made read-only by a bind mount in a private mount namespace; where
# this machine allows none, the test is skipped (exit 77).
#   read_only_data.sh <mintfall executable>
game=$1
source "$(dirname "$0")/checks.sh"
data="$work/data"
mkdir "$data"
run() { "$game" --headless --size 90x160 --data-dir "$data" "$@"; }

# A profile with progress: level 1 won.
run --autoplay --attempts 1 --seed 3 >"$work/first.log" 2>&1 || fail "the first run failed: $(tail -3 "$work/first.log")"
run --frames 600 --dump-state "$work/before.json" >/dev/null 2>&1
grep -q '"level": 2' "$work/before.json" || fail "the first run did not store level 2"
(cd "$data" && sha256sum -- * >"$work/before.sum")

# The same folder read-only for one run: root in a mount namespace of its own,
# anyone else in a user namespace of their own where that is allowed.
read -r -d '' inside <<'EOF'
mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" "$1" || exit 77
touch "$1/.probe" 2>/dev/null && exit 77
shift
exec "$@"
EOF
status=77
for namespace in "unshare -m" "unshare -rm"; do
    $namespace --propagation private true 2>/dev/null || continue
    $namespace --propagation private bash -c "$inside" read-only "$data" \
        "$game" --headless --size 90x160 --data-dir "$data" --autoplay --attempts 1 --seed 4 >"$work/ro.log" 2>&1
    status=$?
    [[ $status -ne 77 ]] && break
done
if [[ $status -eq 77 ]]; then
    echo "SKIP: this machine cannot make a read-only folder (no mount namespace)"
    exit 77
fi

[[ $status -eq 1 ]] || fail "a headless run that could not save ended with status $status, not 1"
told=$(grep -c 'Dialog\] Progress cannot be saved' "$work/ro.log")
[[ $told -eq 1 ]] || fail "the player was told $told times that progress cannot be saved"
grep 'Dialog\] Progress cannot be saved' "$work/ro.log" | grep -q 'Read-only file system' ||
    fail "the message does not say why: $(grep 'Dialog\]' "$work/ro.log")"
grep -q 'Autoplay' "$work/ro.log" || fail "the read-only run did not play"

(cd "$data" && sha256sum --quiet -c "$work/before.sum") || fail "a file of the read-only folder changed"
[[ -z "$(find "$data" -newer "$work/before.sum" -print -quit)" ]] || fail "a file was added to the read-only folder"

# Writable again, the next run reads the progress as it was.
run --frames 600 --dump-state "$work/after.json" >"$work/after.log" 2>&1 || fail "the run after failed"
grep -q '"level": 2' "$work/after.json" || fail "the progress of the first run was not read back"
if grep -qE 'Error parsing save file|unreadable' "$work/after.log"; then fail "the save was damaged"; fi

[[ $failures -eq 0 ]] && echo "read-only data folder: all checks passed"
finish
