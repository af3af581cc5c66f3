#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of its own (and its own network namespace):
#   1. a silent install into a folder of the user's (/D=C:\Tools\Lanvista) puts the programs
#      there, registers the uninstaller (publisher, size, icon), adds the folder to PATH once,
#      leaving the rest of PATH as it was, and asks netsh for an inbound UDP 27700 rule per
#      program; lanvista-cli is then found through PATH, and the dialog starts and shows its
#      main window;
#   2. a second silent install, run while the dialog is still open, waits for it to end and
#      then goes into the same folder, not into Program Files;
#   3. the registered quiet uninstall returns only when the programs are gone, takes the
#      folder out of PATH, asks netsh to remove the rules, and leaves nothing behind;
#   4. a per-user install (/CurrentUser) goes into the user's own programs folder, registers
#      and extends PATH under HKCU, asks for no firewall rule, and uninstalls the same way;
#   5. the MSI (when given: "-" where the build makes none) installs with msiexec /qn into
#      Program Files with PATH, Start-menu entry and the firewall rules; a newer build upgrades
#      it in place; msiexec /x takes all of it back;
#   6. with a PATH too long for the NSIS installer to read whole, it leaves PATH as it is,
#      while the MSI adds its entry to such a PATH and takes it out again without a loss.
# Wine enforces no firewall: the prefix's netsh.exe is a stand-in that records its command
# lines (netsh_recorder.cpp).
#   installer_test.sh SETUP.exe VERSION NETSH_RECORDER.exe MSI|- NEWER_MSI|- PROGRAM...
set -uo pipefail
setup=$1 version=$2 recorder=$3 msi=$4 newer_msi=$5
shift 5
programs=("$@")
scripts=$(dirname "$(readlink -f "$0")")/../../scripts
. "$scripts/wine-env.sh"
temp=$(mktemp -d)
export WINEPREFIX=$temp/prefix HOME=$temp/prefix.home
trap '"$scripts/wine.sh" end "$WINEPREFIX"; rm -rf -- "$temp"' EXIT
# Its own network namespace: the started program can reach no network but a loopback.
"$scripts/wine.sh" prefix "$WINEPREFIX" --display --own-network || exit 1
wine=("$scripts/wine.sh" in-network "$WINEPREFIX" "$WINELOADER")
DISPLAY=:$(tr -d '\n' <"$WINEPREFIX.display")
export DISPLAY
# The stand-in is a program of the prefix's own, not Wine's built-in netsh.
cp "$recorder" "$WINEPREFIX/drive_c/windows/system32/netsh.exe"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;netsh.exe=n"
netsh_log=$WINEPREFIX/drive_c/windows/system32/netsh.exe.log

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
folder_win='C:\Tools\Lanvista'
folder="$WINEPREFIX/drive_c/Tools/Lanvista"
program_files="$WINEPREFIX/drive_c/Program Files/Lanvista"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Lanvista.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lanvista'
environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
value() { "${wine[@]}" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v {$1 = $2 = ""; sub(/^ +/, ""); print}'; }
registered() { value "$key" "$1"; }
unix_path() { local p=${1#[Cc]:\\}; echo "$WINEPREFIX/drive_c/${p//\\//}"; }
machine_path() { value "$environment" Path; }
has_dialog=0 has_cli=0
for p in "${programs[@]}"; do
  [[ $p == lanvista ]] && has_dialog=1
  [[ $p == lanvista-cli ]] && has_cli=1
done

# A PATH entry of the user's own around which the installer's is added and taken out again.
"${wine[@]}" reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$(machine_path);C:\\Users\\Own Tools" /f >/dev/null
"$wine_server" -w
path_before=$(machine_path)

# 1. A silent install into a folder of the user's.
"${wine[@]}" "$setup" /S "/D=$folder_win" || fail "the installer exited $?"
"$wine_server" -w
for p in "${programs[@]}" uninstall; do
  [[ -f $folder/$p.exe ]] || fail "$p.exe is not in $folder_win"
done
[[ ! -e $program_files ]] || fail "the install went into Program Files: $(ls "$program_files")"
[[ $(registered DisplayVersion) == "$version" ]] || fail "registered version: '$(registered DisplayVersion)'"
[[ $(registered InstallLocation) == "$folder_win" ]] || fail "registered location: '$(registered InstallLocation)'"
[[ $(registered Publisher) == "The Lanvista developers" ]] || fail "registered publisher: '$(registered Publisher)'"
[[ -z $(registered URLInfoAbout) ]] || fail "an invented URLInfoAbout: '$(registered URLInfoAbout)'"
icon=$(registered DisplayIcon)
[[ $icon == *,0 && -f $(unix_path "${icon%,0}") ]] || fail "DisplayIcon names no installed file: '$icon'"
# EstimatedSize is in KiB; the files' own sizes are rounded one by one.
size=$(($(registered EstimatedSize)))
bytes=$(find "$folder" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
((size * 1024 <= bytes + 4096 && size * 1024 + 4096 >= bytes)) ||
  fail "EstimatedSize $size KiB for $bytes bytes installed"
[[ $(registered QuietUninstallString) == "\"$folder_win\\uninstall.exe\" /S _?=$folder_win" ]] ||
  fail "registered quiet uninstall: '$(registered QuietUninstallString)'"
if ((has_dialog)); then
  [[ -f $shortcut ]] || fail "no Start-menu shortcut"
fi
if ((has_cli)); then
  [[ $(machine_path) == "$path_before;$folder_win" ]] ||
    fail "PATH after the install: '$(machine_path)', expected '$path_before;$folder_win'"
  # A new process of the prefix takes PATH from the registry: the tool is found by its name.
  out=$(cd "$temp" && "${wine[@]}" cmd /c lanvista-cli --version 2>&1 | tr -d '\r')
  grep -q "$version" <<<"$out" || fail "lanvista-cli --version through PATH said: $out"
fi
# Each program in FOLDER gets its rule, asked for in full: every profile, inbound UDP to local
# port 27700.
rule_name='name="Lanvista (UDP 27700)"'
rules_asked() {
  local p line part
  for p in "${programs[@]}"; do
    line=$(grep -F "advfirewall firewall add rule" "$netsh_log" 2>/dev/null | grep -F "program=\"$1\\$p.exe\"" | tr -d '\r')
    [[ -n $line ]] || fail "no firewall rule asked for $p.exe; netsh was called with: $(cat "$netsh_log" 2>/dev/null)"
    for part in "$rule_name" dir=in action=allow protocol=UDP localport=27700 profile=any enable=yes; do
      grep -qF -- " $part" <<<"$line" || fail "the rule for $p.exe lacks $part: $line"
    done
  done
}
rules_removed() {
  local p
  for p in "${programs[@]}"; do
    grep -F "advfirewall firewall delete rule $rule_name program=\"$1\\$p.exe\"" "$netsh_log" >/dev/null 2>&1 ||
      fail "no removal of the rule for $p.exe asked for: $(cat "$netsh_log" 2>/dev/null)"
  done
}
rules_asked "$folder_win"
rm -f "$netsh_log"

# 2. The dialog open while a second install (an upgrade, with no /D) runs.
if ((has_dialog)); then
  "${wine[@]}" "$folder_win\\lanvista.exe" &
  dialog=$!
  shown=0
  for ((tries = 0; tries < 300; tries++)); do
    if xdotool search --onlyvisible --name "^Lanvista\\(Ver $version\\)\$" >/dev/null 2>&1; then
      shown=1
      break
    fi
    kill -0 "$dialog" 2>/dev/null || break
    sleep 0.1
  done
  ((shown)) || fail "the installed lanvista.exe showed no window 'Lanvista(Ver $version)'"
  before=$(stat -c %Y "$folder/lanvista.exe")
  "${wine[@]}" "$setup" /S &
  upgrade=$!
  sleep 5
  kill -0 "$upgrade" 2>/dev/null || fail "the second install did not wait for the running dialog"
  [[ $(stat -c %Y "$folder/lanvista.exe") == "$before" ]] || fail "the second install replaced the running dialog's file"
  kill "$dialog"
  wait "$dialog" 2>/dev/null
  wait "$upgrade" || fail "the second install exited $? after the dialog ended"
else
  "${wine[@]}" "$setup" /S || fail "the second install exited $?"
fi
"$wine_server" -w
[[ ! -e $program_files ]] || fail "the second install went into Program Files: $(ls "$program_files")"
for p in "${programs[@]}" uninstall; do
  [[ -f $folder/$p.exe ]] || fail "after the second install $p.exe is not in $folder_win"
done
if ((has_cli)); then
  [[ $(machine_path) == "$path_before;$folder_win" ]] || fail "PATH after the second install: '$(machine_path)'"
fi
# The earlier rule goes before the same one is added again, so that one rule per program stays.
for p in "${programs[@]}"; do
  grep -F "program=\"$folder_win\\$p.exe\"" "$netsh_log" 2>/dev/null | grep -o 'firewall [a-z]* rule' | tr '\n' ' ' |
    grep -qx 'firewall delete rule firewall add rule ' || fail "the second install's netsh calls for $p.exe: $(cat "$netsh_log")"
done
rm -f "$netsh_log"

# The quiet uninstall registered under KEY, run as Windows would run it, for FOLDER: the
# programs are gone when it returns. Windows lets the running uninstaller's own file be moved
# out of the folder, Wine does not: there it alone may stay until the next restart, which
# removes it and the folder.
uninstall_as_registered() {
  local quiet left
  quiet=$(value "$1" QuietUninstallString)
  [[ $quiet =~ ^\"([^\"]+)\"\ (.*)$ ]] || { fail "quiet uninstall string: '$quiet'"; return; }
  # shellcheck disable=SC2086 # the arguments as Windows would split them (no quotes in them)
  "${wine[@]}" "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || fail "the uninstaller exited $?"
  left=$(ls "$2" 2>/dev/null | grep -vx uninstall.exe)
  [[ -z $left ]] || fail "the uninstaller returned with files left: $left"
  "$wine_server" -w
  "${wine[@]}" wineboot -r >/dev/null 2>&1
  "$wine_server" -w
  [[ ! -e $2 ]] || fail "left behind after a restart: $(ls "$2")"
}

# 3. The registered quiet uninstall.
uninstall_as_registered "$key" "$folder"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is left behind"
"${wine[@]}" reg query "$key" >/dev/null 2>&1 && fail "the uninstall key is left behind"
[[ $(machine_path) == "$path_before" ]] || fail "PATH after the uninstall: '$(machine_path)', expected '$path_before'"
rules_removed "$folder_win"

# 4. A per-user install.
rm -f "$netsh_log"
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lanvista'
user_folder_win="$("${wine[@]}" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\Programs\Lanvista"
user_folder=$(unix_path "$user_folder_win")
user_shortcut=$(unix_path "$("${wine[@]}" cmd /c 'echo %APPDATA%' | tr -d '\r')\Microsoft\Windows\Start Menu\Programs\Lanvista.lnk")
"${wine[@]}" reg query 'HKCU\Environment' /v Path >/dev/null 2>&1 && fail "the fresh prefix has a user PATH already"
"${wine[@]}" "$setup" /S /CurrentUser || fail "the per-user install exited $?"
"$wine_server" -w
for p in "${programs[@]}" uninstall; do
  [[ -f $user_folder/$p.exe ]] || fail "$p.exe is not in $user_folder_win"
done
[[ ! -e $program_files ]] || fail "the per-user install went into Program Files"
"${wine[@]}" reg query "$key" >/dev/null 2>&1 && fail "the per-user install registered itself for every user"
[[ $(value "$user_key" InstallLocation) == "$user_folder_win" ]] ||
  fail "per-user registered location: '$(value "$user_key" InstallLocation)'"
icon=$(value "$user_key" DisplayIcon)
[[ $icon == *,0 && -f $(unix_path "${icon%,0}") ]] || fail "per-user DisplayIcon names no installed file: '$icon'"
[[ ! -e $netsh_log ]] || fail "the per-user install called netsh: $(cat "$netsh_log")"
if ((has_dialog)); then
  [[ -f $user_shortcut ]] || fail "no Start-menu shortcut of the user's"
fi
[[ $(machine_path) == "$path_before" ]] || fail "the per-user install changed the machine's PATH: '$(machine_path)'"
if ((has_cli)); then
  [[ $(value 'HKCU\Environment' Path) == "$user_folder_win" ]] ||
    fail "the user's PATH after the install: '$(value 'HKCU\Environment' Path)'"
  out=$(cd "$temp" && "${wine[@]}" cmd /c lanvista-cli --version 2>&1 | tr -d '\r')
  grep -q "$version" <<<"$out" || fail "the per-user lanvista-cli --version through PATH said: $out"
fi
uninstall_as_registered "$user_key" "$user_folder"
"${wine[@]}" reg query "$user_key" >/dev/null 2>&1 && fail "the per-user uninstall key is left behind"
"${wine[@]}" reg query 'HKCU\Environment' /v Path >/dev/null 2>&1 &&
  fail "the user's PATH is left behind: '$(value 'HKCU\Environment' Path)'"
[[ ! -e $netsh_log ]] || fail "the per-user uninstall called netsh: $(cat "$netsh_log")"
[[ ! -e $user_shortcut ]] || fail "the user's Start-menu shortcut is left behind"

# 5. The MSI: installed, upgraded in place by a newer build, removed.
# The uninstall entries of the products named Lanvista, one "version" line each.
msi_products() {
  "${wine[@]}" reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 'C:\uninstall.reg' /y >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/uninstall.reg" | tr -d '\r' |
    awk -F'"' '/^\[/ {name = ""; version = ""} $2 == "DisplayName" {name = $4} $2 == "DisplayVersion" {version = $4}
               /^$/ && name == "Lanvista" {print version; name = ""} END {if (name == "Lanvista") print version}'
}
msiexec() {
  cp "$1" "$WINEPREFIX/drive_c/package.msi"
  "${wine[@]}" msiexec "$2" 'C:\package.msi' /qn || fail "msiexec $2 $(basename "$1") exited $?"
  "$wine_server" -w
}
if [[ $msi != - ]]; then
  msi_folder_win='C:\Program Files\Lanvista'
  # Wine's msi keeps ProgramMenuFolder in the user's Start menu even for ALLUSERS=1.
  msi_shortcuts=("$shortcut" "$user_shortcut")
  rm -f "$netsh_log"
  msiexec "$msi" /i
  for p in "${programs[@]}"; do
    [[ -f $program_files/$p.exe ]] || fail "the MSI put no $p.exe into Program Files\\Lanvista"
  done
  [[ -f $program_files/LICENSE.txt ]] || fail "the MSI put no LICENSE.txt into Program Files\\Lanvista"
  [[ $(msi_products) == "$version" ]] || fail "the MSI's uninstall entries: $(msi_products | tr '\n' ' ')"
  [[ -f ${msi_shortcuts[0]} || -f ${msi_shortcuts[1]} ]] || fail "the MSI made no Start-menu shortcut"
  [[ $(machine_path) == "$path_before;$msi_folder_win" ]] || fail "PATH after the MSI: '$(machine_path)'"
  rules_asked "$msi_folder_win"
  rm -f "$netsh_log"
  msiexec "$newer_msi" /i
  [[ $(msi_products) == "$version.1" ]] || fail "after the upgrade the uninstall entries are: $(msi_products | tr '\n' ' ')"
  for p in "${programs[@]}"; do
    [[ -f $program_files/$p.exe ]] || fail "after the upgrade $p.exe is not in Program Files\\Lanvista"
  done
  [[ $(machine_path) == "$path_before;$msi_folder_win" ]] || fail "PATH after the upgrade: '$(machine_path)'"
  rules_removed "$msi_folder_win"
  rules_asked "$msi_folder_win"
  rm -f "$netsh_log"
  msiexec "$newer_msi" /x
  [[ ! -e $program_files ]] || fail "the MSI left behind: $(ls "$program_files")"
  [[ -z $(msi_products) ]] || fail "after the removal the uninstall entries are: $(msi_products | tr '\n' ' ')"
  [[ ! -e ${msi_shortcuts[0]} && ! -e ${msi_shortcuts[1]} ]] || fail "the MSI left its Start-menu shortcut"
  [[ $(machine_path) == "$path_before" ]] || fail "PATH after the MSI's removal: '$(machine_path)'"
  "${wine[@]}" reg query 'HKLM\Software\Lanvista' >/dev/null 2>&1 && fail "the MSI left HKLM\\Software\\Lanvista"
  rules_removed "$msi_folder_win"
fi

# 6. A PATH longer than the NSIS installer's strings: read cut, written back it would lose entries.
if ((has_cli)); then
  long="$path_before$(printf ';C:\\Long\\Entry%04d' $(seq 1 80))"
  "${wine[@]}" reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$long" /f >/dev/null
  "${wine[@]}" "$setup" /S || fail "the installer with a long PATH exited $?"
  "$wine_server" -w
  [[ -f $program_files/lanvista-cli.exe ]] || fail "with a long PATH nothing was installed"
  [[ $(machine_path) == "$long" ]] || fail "a PATH of ${#long} characters was changed to $(machine_path | wc -c)"
  "${wine[@]}" "$program_files/uninstall.exe" /S || fail "the uninstaller exited $?"
  "$wine_server" -w
  [[ $(machine_path) == "$long" ]] || fail "the uninstaller changed a PATH of ${#long} characters"
  [[ ! -e $program_files ]] || fail "left behind: $(ls "$program_files")"
  if [[ $msi != - ]]; then
    msiexec "$msi" /i
    [[ $(machine_path) == "$long;$msi_folder_win" ]] || fail "the MSI made a PATH of ${#long} characters into $(machine_path | wc -c)"
    msiexec "$msi" /x
    [[ $(machine_path) == "$long" ]] || fail "the MSI's removal made a PATH of ${#long} characters into $(machine_path | wc -c)"
  fi
fi

[[ $failures -eq 0 ]] || exit 1
echo "installer: $(stat -c %s "$setup") bytes; installed ${programs[*]} into a folder of the user's, upgraded in place, per user, the MSI installed, upgraded and removed, nothing left"
