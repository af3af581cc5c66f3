#!/usr/bin/env bash
# A network namespace of the lab's or of a Wine prefix's, named (ip netns) or kept in a file
# where ip netns cannot be used (inside a user namespace, or where /run/netns is not ours).
# NS is a name, or a path (it holds a slash) for one kept in a file.
#
#   netns.sh add NS                 makes it
#   netns.sh exec NS COMMAND [ARG...]
#                                   runs COMMAND in it; the process is COMMAND itself (exec),
#                                   so its pid is COMMAND's
#   netns.sh end NS                 ends what still runs in a named one (whoever made the
#                                   namespace started it), then removes the namespace
set -euo pipefail
usage="usage: netns.sh add|exec|end NS [COMMAND [ARG...]]"
verb=${1:?$usage}
ns=${2:?$usage}
shift 2
case $verb in
  add)
    if [[ $ns != */* ]]; then
      exec ip netns add "$ns"
    fi
    : >"$ns"
    unshare --net="$ns" true || { rm -f -- "$ns"; exit 1; }
    ;;
  exec)
    [[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
    if [[ $ns != */* ]]; then
      exec ip netns exec "$ns" "$@"
    fi
    exec nsenter --net="$ns" -- "$@"
    ;;
  end)
    if [[ $ns != */* ]]; then
      mapfile -t leftovers < <(ip netns pids "$ns" 2>/dev/null)
      [[ ${#leftovers[@]} -eq 0 ]] || kill -KILL "${leftovers[@]}" 2>/dev/null || true
      ip netns del "$ns" || { echo "netns: could not delete network namespace $ns" >&2; exit 1; }
    else
      umount "$ns" || { echo "netns: could not release namespace $ns" >&2; exit 1; }
      rm -f -- "$ns"
    fi
    ;;
  *) echo "netns: unknown verb $verb" >&2; exit 2 ;;
esac
