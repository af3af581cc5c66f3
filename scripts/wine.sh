#!/usr/bin/env bash
# Wine for the Windows build's programs and tests, kept apart from the user's own set-up
# (wine-env.sh): the one entry point for a prefix, a program run in it, and a run in the lab.
#
#   wine.sh prefix PREFIX [--display] [--own-network]
#     Makes a fresh prefix at the folder given (removing what is there), ready for tests:
#     Debian's fonts-wine copied in (its Wine does not find them), Korean drawn with Noto Sans
#     CJK (fonts-noto-cjk), the X11 driver told that no window manager is there (or every
#     hidden window waits 2 s), and a home folder of its own beside it. The prefix's
#     wineserver has ended when this returns.
#     With --own-network the prefix lives in a network namespace of its own that holds only a
#     loopback (PREFIX.netns names it, for netns.sh): Wine's sockets belong to its wineserver,
#     which run starts in there, so nothing the prefix's programs send can reach the machine's
#     network. Making it takes root. Without it the prefix's programs use the caller's
#     namespace (the lab's, for in-lab).
#     With --display the prefix gets a virtual display of its own first (virtual-display.sh):
#     every program of the prefix, its desktop process included, then runs on it, as run
#     arranges (PREFIX.display holds the number). end stops it.
#
#     When LANVISTA_WINE_TEMPLATE names a prefix made by template, the new prefix is a copy of
#     it instead of a fresh wineboot: seconds instead of most of a minute.
#
#   wine.sh template TEMPLATE
#     Makes a prefix as prefix does (in a network namespace of its own while Wine runs, which
#     ends with it) for later prefixes to be copied from (LANVISTA_WINE_TEMPLATE). end
#     removes it.
#
#   wine.sh end PREFIX
#     Ends the prefix's wineserver, its virtual display if it has one, and its network
#     namespace, and removes the prefix.
#
#   wine.sh run PROGRAM.exe [ARG...]
#     Runs a Windows program and returns its exit status. LANVISTA_WINEPREFIX names a prefix
#     made by prefix to use (and keep), on its display if it has one and inside its network
#     namespace, where the wineserver the program starts or joins lives; without it, a fresh
#     prefix is made in a temporary folder and removed afterwards.
#
#   wine.sh in-lab LIST_ADAPTERS.exe PROGRAM.exe [ARG...]
#   wine.sh in-lab --script LIST_ADAPTERS.exe SCRIPT [ARG...]
#     Runs a Windows program inside the lab's PC namespace, and nowhere else
#     (lab/lab.sh [OPTIONS] --run scripts/wine.sh in-lab ...). Wine's sockets belong to its
#     wineserver, not to the program that asks for them, so a fresh prefix is made here and
#     its wineserver started here, inside the namespace. Before PROGRAM runs, LIST_ADAPTERS.exe
#     (tests/wine/list_adapters.cpp) reports the adapters that Windows programs see through
#     that wineserver; unless they are exactly the lab's (LANVISTA_LAB_ADAPTERS), nothing runs.
#     With --script, SCRIPT (a Linux program) runs in PROGRAM's place with the prefix in
#     WINEPREFIX and the loader in WINELOADER, so that it can run many Windows programs in one
#     prefix: making a prefix takes most of a minute. Exit status: PROGRAM's (SCRIPT's); 3 when
#     the adapters differ; 1 when Wine could not be set up.
#
#   wine.sh in-network PREFIX COMMAND [ARG...]
#     Runs COMMAND, as it is, in the network namespace of a prefix made with --own-network, or
#     where the caller is when the prefix has none.
set -euo pipefail
here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
self=$here/wine.sh

usage() { sed -n '/^#   wine.sh /p' "$self" | sed 's/^#   /usage: /' >&2; exit 2; }

# COMMAND in the prefix's network namespace, if it has one; replaces the shell.
in_network() {
  local prefix=$1
  shift
  [[ -s $prefix.netns ]] || exec "$@"
  exec "$here/netns.sh" exec "$(<"$prefix.netns")" "$@"
}

make_prefix() {
  local prefix=${1:?} option display=false own_network=false
  shift
  for option in "$@"; do
    case $option in
      --display) display=true ;;
      --own-network) own_network=true ;;
      *) echo "wine: unknown option $option" >&2; exit 2 ;;
    esac
  done
  # What an earlier run left at this place goes first, its display included.
  [[ ! -e $prefix.xvfb ]] || "$self" end "$prefix"
  rm -rf "$prefix" "$prefix.home"
  mkdir -p "$prefix.home"
  export WINEPREFIX=$prefix HOME=$prefix.home
  if $own_network; then
    # Named where ip netns works, as in the lab; else kept in a file beside the prefix.
    if "$here/netns.sh" add "lvwine-$$" 2>/dev/null; then
      echo "lvwine-$$" >"$prefix.netns"
    elif "$here/netns.sh" add "$prefix.netns-file" 2>/dev/null; then
      echo "$prefix.netns-file" >"$prefix.netns"
    else
      echo "wine: cannot make the prefix's network namespace (it takes root)" >&2
      exit 1
    fi
    (in_network "$prefix" ip link set lo up)
  fi
  if $display; then
    export DISPLAY
    DISPLAY=$("$here/virtual-display.sh" start "$prefix")
  fi
  if [[ -n ${LANVISTA_WINE_TEMPLATE:-} && -f $LANVISTA_WINE_TEMPLATE/system.reg ]]; then
    copy_template "$LANVISTA_WINE_TEMPLATE" "$prefix"
    return
  fi
  boot_prefix "$prefix"
}

# A copy of a template: the user's folders link to the template's home, and are pointed at
# the copy's own.
copy_template() {
  local template=$1 prefix=$2 link target
  cp -a "$template" "$prefix"
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$prefix.home${target#"$template.home"}" "$link"
  done < <(find "$prefix/drive_c/users" -type l -lname "$template.home*" -print0)
}

boot_prefix() {
  local prefix=$1
  (in_network "$prefix" "$WINELOADER" wineboot -i) >/dev/null 2>&1
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
  # One registry import (UTF-16, for the Korean value names): no window manager; and Korean drawn
  # with Noto Sans CJK: the About box's 굴림 replaced by it, and every font the menus, captions
  # and dialogs use linked to it for the characters they lack.
  hex_multi_sz() { printf '%s\0\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | xargs | tr ' ' ','; }
  {
    echo 'Windows Registry Editor Version 5.00'
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]'
    echo '"Managed"="N"'
    echo '"Decorated"="N"'
    cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
    if [ -e "$cjk" ]; then
      ln -s "$cjk" "$prefix/drive_c/windows/Fonts/"
      echo
      echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
      echo '"굴림"="Noto Sans CJK KR"'
      echo '"Gulim"="Noto Sans CJK KR"'
      echo
      echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]'
      link=$(hex_multi_sz 'NotoSansCJK-Regular.ttc,Noto Sans CJK KR')
      for font in Tahoma 'Tahoma Bold' 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif' 'Lucida Console'; do
        echo "\"$font\"=hex(7):$link"
      done
    fi
  } | sed 's/$/\r/' | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$prefix.home/prefix.reg"
  (in_network "$prefix" "$WINELOADER" regedit /S 'Z:'"${prefix//\//\\}.home\\prefix.reg") >/dev/null 2>&1
  "$wine_server" -w
}

make_template() {
  local template=$1
  unset LANVISTA_WINE_TEMPLATE
  make_prefix "$template" --own-network
  "$here/netns.sh" end "$(<"$template.netns")" 2>/dev/null || true
  rm -f "$template.netns" "$template.netns-file"
}

end_prefix() {
  local prefix=$1
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix "$wine_server" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wine_server" -w 2>/dev/null || true
  fi
  "$here/virtual-display.sh" stop "$prefix"
  [[ ! -s $prefix.netns ]] || "$here/netns.sh" end "$(<"$prefix.netns")" 2>/dev/null || true
  rm -rf "$prefix" "$prefix.home" "$prefix.netns" "$prefix.netns-file"
}

run_program() {
  local status=0
  if [ -n "${LANVISTA_WINEPREFIX:-}" ]; then
    export WINEPREFIX=$LANVISTA_WINEPREFIX HOME=$LANVISTA_WINEPREFIX.home
    # The prefix's own display, where it has one: its desktop process runs there.
    if [ -s "$LANVISTA_WINEPREFIX.display" ]; then
      export DISPLAY=:$(tr -d '\n' <"$LANVISTA_WINEPREFIX.display")
    fi
  else
    temp=$(mktemp -d)
    trap '"$self" end "$temp/prefix"; rm -rf "$temp"' EXIT
    "$self" prefix "$temp/prefix" --own-network
    export WINEPREFIX=$temp/prefix HOME=$temp/prefix.home
  fi
  (in_network "$WINEPREFIX" "$WINELOADER" "$@") || status=$?
  exit $status
}

in_lab() {
  local script=false lister seen expected status=0
  [[ ${1:-} != --script ]] || { script=true; shift; }
  [[ $# -ge 2 ]] || usage
  [[ -n ${LANVISTA_LAB_ADAPTERS:-} ]] || { echo "wine in-lab: not inside lab/lab.sh" >&2; exit 1; }
  lister=$1
  shift
  temp=$(mktemp -d)
  export WINEPREFIX=$temp/prefix HOME=$temp/prefix.home
  trap '"$self" end "$WINEPREFIX"; rm -rf -- "$temp"' EXIT
  # Every wineserver of this prefix is started by this shell, in this namespace: wineboot's
  # while the prefix is made, then a persistent one that serves the steps below.
  "$self" prefix "$WINEPREFIX" >/dev/null || { echo "wine in-lab: no Wine prefix" >&2; exit 1; }
  "$wine_server" -p

  # Wine's listing failed outright once under load (GetAdaptersAddresses, never seen alone);
  # a second try is the same check, and a second failure still ends the run.
  seen=$("$WINELOADER" "$lister" | tr -d '\r' | sort) ||
    { echo "wine in-lab: the adapters could not be listed; trying once more" >&2; sleep 1
      seen=$("$WINELOADER" "$lister" | tr -d '\r' | sort); }
  expected=$(tr ' ' '\n' <<<"$LANVISTA_LAB_ADAPTERS" | sort)
  if [[ $seen != "$expected" ]]; then
    echo "wine in-lab: refusing to run: Wine sees the adapters" >&2
    echo "${seen:-(none)}" | sed 's/^/  /' >&2
    echo "where the lab has" >&2
    echo "$expected" | sed 's/^/  /' >&2
    exit 3
  fi
  echo "wine in-lab: Wine sees the lab's adapters only: $(echo $seen)" >&2
  if $script; then
    "$@" || status=$?
  else
    "$WINELOADER" "$@" || status=$?
  fi
  exit $status
}

verb=${1:-}
[[ $# -gt 0 ]] && shift
case $verb in
  # The command keeps the caller's environment: no Wine settings for it.
  in-network) [[ $# -ge 2 ]] || usage; in_network "$@" ;;
  prefix|template|end|run|in-lab) . "$here/wine-env.sh" ;;
  *) usage ;;
esac
case $verb in
  prefix) [[ $# -ge 1 ]] || usage; make_prefix "$@" ;;
  template) [[ $# -eq 1 ]] || usage; make_template "$1" ;;
  end) [[ $# -eq 1 ]] || usage; end_prefix "$1" ;;
  run) [[ $# -ge 1 ]] || usage; run_program "$@" ;;
  in-lab) in_lab "$@" ;;
esac
