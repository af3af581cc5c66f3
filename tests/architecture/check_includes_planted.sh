#!/bin/sh
# check_includes.sh must catch a system header in cli/, and a header the layer keeps for
# itself anywhere above the layer, however it is written: each planted include, in a copy of
# the sources, must fail the check with the rule named; the copy without it must pass.
# Usage: check_includes_planted.sh SOURCE_DIR
set -u
root=${1:?usage: check_includes_planted.sh SOURCE_DIR}
check=$(dirname "$0")/check_includes.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
for folder in link update platform ui app cli devsim; do
    cp -r "$root/$folder" "$copy/"
done
mkdir -p "$copy/tests/support"
cp -r "$root/tests/support/devices" "$copy/tests/support/"
status=0
if ! sh "$check" "$copy" >/dev/null; then
    echo "the unchanged copy fails the check"
    status=1
fi
planted=$copy/cli/Planted.cpp
for include in '<unistd.h>' '<sys/socket.h>' '<arpa/inet.h>' '<poll.h>' '<linux/sockios.h>' \
               '<windows.h>' '<winsock2.h>' '"ifaddrs.h"' '  <net/if.h>'; do
    printf '#include %s\n' "$include" >"$planted"
    if sh "$check" "$copy" | grep -q "cli must not include a"; then
        :
    else
        echo "not caught: #include $include"
        status=1
    fi
done
# caught FOLDER INCLUDE RULE: the include, planted in FOLDER of the copy, fails the check
# with RULE named.
caught() {
    printf '#include %s\n' "$2" >"$copy/$1/Planted.cpp"
    if ! sh "$check" "$copy" | grep -q "$1 must not include $3"; then
        echo "not caught in $1/: #include $2"
        status=1
    fi
    rm -f "$copy/$1/Planted.cpp"
}
# A header the layer keeps for itself, included from above the layer, however the path is
# written; the layer's interface beside it stays allowed.
for folder in ui app cli; do
    for include in '"platform/toolkit/private/ControlAccess.h"' '"platform/toolkit/qt/DialogWidget.h"' \
                   '"platform/sockets/win32/CAsyncSocketPrivate.h"' '"../platform/toolkit/private/Utf16Text.h"'; do
        caught "$folder" "$include" "a header the layer keeps for itself"
    done
done
printf '#include "platform/toolkit/CDialog.h"\n' >"$copy/ui/Planted.cpp"
sh "$check" "$copy" >/dev/null || { echo "the layer's interface was refused in ui/"; status=1; }
rm -f "$copy/ui/Planted.cpp"
# Qt in the stand-in devices the command line tool's tests use.
for include in '<QTcpSocket>' '<QtNetwork/QUdpSocket>' '"QObject"'; do
    caught tests/support/devices "$include" "Qt"
done
planted=$copy/cli/Planted.cpp
# What cli/ may include stays allowed.
printf '#include <getopt.h>\n#include <cstring>\n#include <nlohmann/json.hpp>\n#include "platform/sockets/WinSock.h"\n' >"$planted"
sh "$check" "$copy" >/dev/null || { echo "a standard or project header was refused"; status=1; }
[ "$status" -eq 0 ] && echo "every planted system or private header was caught"
exit "$status"
