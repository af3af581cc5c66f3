#!/usr/bin/env bash
# A virtual X display for programs run one after another or side by side in tests.
#   virtual-display.sh start BASE [SCREEN]   prints the display (":N")
#   virtual-display.sh stop BASE
#   virtual-display.sh run [--screen SCREEN] COMMAND [ARG...]
#                                            COMMAND on a display of its own, stopped when it
#                                            ends; COMMAND's exit status
# SCREEN is Xvfb's WIDTHxHEIGHTxDEPTH, 1280x1024x24 unless given. Xvfb picks a free number
# itself (-displayfd), so displays started at the same moment cannot take the same one, and
# -noreset keeps it from resetting, and refusing connections for a moment, each time its last
# client lets go. It listens on its socket file, which a program in another network namespace
# reaches too (an abstract socket belongs to one namespace). It runs detached, with no output
# left open, so a caller need not wait for it. BASE.display holds the number, BASE.xvfb its
# pid and BASE.xvfb.log what it said.
set -euo pipefail
usage="usage: virtual-display.sh start BASE [SCREEN] | stop BASE | run [--screen SCREEN] COMMAND [ARG...]"
verb=${1:?$usage}
shift
if [[ $verb == run ]]; then
  screen=()
  if [[ ${1:-} == --screen ]]; then
    screen=("${2:?$usage}")
    shift 2
  fi
  [[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
  here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
  temp=$(mktemp -d)
  trap '"$here/virtual-display.sh" stop "$temp/x"; rm -rf -- "$temp"' EXIT
  DISPLAY=$("$here/virtual-display.sh" start "$temp/x" "${screen[@]}")
  export DISPLAY
  status=0
  "$@" || status=$?
  exit $status
fi
base=${1:?$usage}
screen=${2:-1280x1024x24}
case $verb in
  start)
    setsid Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp \
      3>"$base.display" </dev/null >"$base.xvfb.log" 2>&1 &
    echo $! >"$base.xvfb"
    for ((tries = 0; tries < 100; tries++)); do
      [[ -s $base.display ]] && break
      sleep 0.1
    done
    [[ -s $base.display ]] || { cat "$base.xvfb.log" >&2; echo "virtual-display: Xvfb did not start" >&2; exit 1; }
    echo ":$(tr -d '\n' <"$base.display")"
    ;;
  stop)
    # Only the Xvfb started here: a pid left from long ago may be someone else's now.
    if [[ -f $base.xvfb ]]; then
      pid=$(cat "$base.xvfb")
      [[ $(cat "/proc/$pid/comm" 2>/dev/null) != Xvfb ]] || kill "$pid"
    fi
    rm -f "$base.display" "$base.xvfb" "$base.xvfb.log"
    ;;
  *) echo "virtual-display: unknown verb $verb" >&2; exit 2 ;;
esac
