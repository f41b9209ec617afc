# Sourced by the command-line checks: a scratch folder that goes at exit, no
# display or sound device needed, and a count of the checks that failed
# (`finish` turns it into the exit status).
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() { exit $((failures > 0)); }
