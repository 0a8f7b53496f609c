#!/usr/bin/env bash
# The packages of scripts/package.sh as a deployer meets them:
#   refusals   runtime folders the program would refuse are refused with its text
#   i686       the product's MSI: its file table, folders, version, entry in Programs
#              and Features; the zip; the stripped executable and its symbols;
#              Authenticode signatures made with a certificate made here
#   x86_64     the MSI installed under Wine (msiexec /i /qn), the installed program
#              started through its Start-menu shortcut showing its window, then
#              removed (msiexec /x /qn), leaving nothing behind
# Prints one line per check and a last line "N passed, N failed"; exit code 1
# when a check failed. Every Wine step runs under a time limit: a hang fails
# its check and the summary still comes. Needs both builds (scripts/build.sh)
# and, for the Wine part, $DISPLAY (scripts/test.sh provides it; else a private Xvfb is started).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root" || exit 1
work=$root/build/package-test
rm -rf "$work"
mkdir -p "$work"
package=$root/scripts/package.sh
hint="Use only the CEF binaries listed as supported in the documentation of this program's runtime layer."

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1${2:+: $2}"; }
# check NAME COMMAND...: passes when the command succeeds.
check() {
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
# same NAME EXPECTED ACTUAL
same() {
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1" "expected [$2], got [$3]"; fi
}

# wait_for SECONDS COMMAND...: true once the command succeeds, polled.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# limited SECONDS COMMAND...: the command under a time limit (exit code 124 after it).
limited() { timeout --kill-after=10 "$@"; }

# The files every package holds besides the executable, as the program names them.
tools_dir=$root/build/tools/check_runtime
runtime_files() { "$tools_dir/check_runtime" --list | tr '\\' /; }
expected_files() { { echo Mirel_Relatorios.exe; runtime_files; } | sort; }

# ---- refusals: the program's own start-up rules, with its texts -------------------

refused_text() {  # ARCH FOLDER: what package.sh says after its first line
  "$package" --arch "$1" --runtime "$2" --out "$work/refused" 2>&1 >/dev/null | tail -n +2
  return "${PIPESTATUS[0]}"
}

copy_runtime() {  # ARCH NAME: a copy of the stand-in's runtime folder
  cp -r "build/$1/runtime" "$work/$2"
  echo "$work/$2"
}

dir=$(copy_runtime i686 missing-locale)
rm "$dir/locales/de.pak"
text=$(refused_text i686 "$dir")
check "a folder without locales\\de.pak is refused" [ $? != 0 ]
same "the refusal names the missing file" \
  "$(printf 'CEF binaries missing !\n\nThe missing files are :\nlocales\\de.pak')" "$text"

dir=$(copy_runtime i686 version-128)
cp build/i686/standin-variants/v128/libcef.dll "$dir/libcef.dll"
text=$(refused_text i686 "$dir")
check "a libcef.dll of version 128.0.0.0 is refused" [ $? != 0 ]
same "the refusal gives both versions" "$(printf 'Unsupported CEF version !\n\n%s\n\n%s\n%s' "$hint" \
  'Expected libcef.dll version : 127.3.2.0' 'Found libcef.dll version : 128.0.0.0')" "$text"

dir=$(copy_runtime i686 machine-64)
cp build/x86_64/runtime/libcef.dll "$dir/libcef.dll"
text=$(refused_text i686 "$dir")
check "a 64-bit libcef.dll is refused for the 32-bit package" [ $? != 0 ]
same "the refusal names the architecture" \
  "$(printf 'Wrong CEF binaries !\n\nUse the 64 bit CEF binaries with 64 bits applications only.')" "$text"
check "a refused folder leaves no package" [ -z "$(ls -A "$work/refused" 2>/dev/null)" ]

# ---- i686: the product's packages, signed with a certificate made here ------------

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Mirel package test" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
dist=$work/dist
"$package" --arch i686 --runtime build/i686/runtime --sign "$work/cert.pem" "$work/key.pem" --out "$dist" \
  >"$work/package-i686.log" 2>&1
check "package.sh --arch i686 --runtime --sign succeeds" [ $? = 0 ]
msi=$dist/Mirel_Relatorios-1.0.0.0-win32.msi
zip=$dist/Mirel_Relatorios-1.0.0.0-win32.zip
debug=$dist/Mirel_Relatorios-1.0.0.0-win32.debug

# A table of the MSI as "column<TAB>column" rows, header rows dropped.
table() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'; }
property() { table Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }

same "the MSI's file table lists exactly the program and the runtime files" \
  "$(expected_files | xargs -n1 basename | sort)" "$(table File | cut -f3 | sort)"
rm -rf "$work/extract"
msiextract -C "$work/extract" "$msi" >/dev/null
same "the MSI installs them in one folder, locales\\ included" \
  "$(expected_files | sed 's|^|Program Files/Mirel_Relatorios/|')" "$(cd "$work/extract" && find . -type f | sed 's|^\./||' | sort)"
same "the folder lies in the 32-bit program-files folder" "ProgramFilesFolder" \
  "$(table Directory | awk -F'\t' '$1 == "INSTALLDIR" { print $2 }')"
same "ProductVersion" 1.0.0.0 "$(property ProductVersion)"
same "ProductName" "MIREL Relatórios" "$(property ProductName)"
same "Manufacturer (the publisher)" MIREL "$(property Manufacturer)"
same "Programs and Features shows the program's icon" MAINICON.ico "$(property ARPPRODUCTICON)"
same "a per-machine install" 1 "$(property ALLUSERS)"
same "the upgrade code is the product line's own" "{9F5C2A61-3B7E-4C1D-9A53-6E0B8D21F4A7}" "$(property UpgradeCode)"
check "a later version replaces this one (major upgrade)" \
  bash -c "msiinfo export '$msi' InstallExecuteSequence | grep -q RemoveExistingProducts"
same "the MSI is for 32-bit Windows" "Intel;1033" "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')"
same "the Start-menu shortcut" "MIREL Relatórios|[INSTALLDIR]Mirel_Relatorios.exe|INSTALLDIR|MAINICON.ico" \
  "$(table Shortcut | awk -F'\t' '{ print $3 "|" $5 "|" $12 "|" $9 }')"

rm -rf "$work/unzip"
mkdir -p "$work/unzip"
(cd "$work/unzip" && unzip -q "$zip")
same "the zip holds the same files in one folder" \
  "$(expected_files | sed 's|^|Mirel_Relatorios/|')" "$(cd "$work/unzip" && find Mirel_Relatorios -type f | sort)"

exe=$work/extract/Program\ Files/Mirel_Relatorios/Mirel_Relatorios.exe
sections=$(i686-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\./ { print $2 }')
same "the packaged executable carries no debug sections" "" "$(grep '^\.debug' <<<"$sections")"
check "it names its symbol file" grep -qx .gnu_debuglink <<<"$sections"
# The product is linked without debug sections: its symbol table is what
# crash analysis gets.
check "the symbol file holds the program's symbols" \
  bash -c "i686-w64-mingw32-objdump -t '$debug' | grep -q 'wWinMain'"
check "the product's executable is smaller than 1 MB packaged" [ "$(stat -c %s "$exe")" -lt 1048576 ]

verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
fails_verification() { [ -f "$1" ] && ! verify "$1"; }
# flip FILE OFFSET: a copy with one byte changed
flip() {
  cp "$1" "$1.changed"
  printf "$(printf '\\x%02x' $((0xff ^ $(od -An -tu1 -j "$2" -N1 "$1"))))" |
    dd of="$1.changed" bs=1 seek="$2" conv=notrunc status=none
}
check "the MSI's signature verifies against the certificate" verify "$msi"
check "the executable's signature verifies" verify "$exe"
check "the zip's executable is the signed one" cmp -s "$exe" "$work/unzip/Mirel_Relatorios/Mirel_Relatorios.exe"
cabinet=$(grep -abo MSCF "$msi" | head -1 | cut -d: -f1)
flip "$msi" $((cabinet + 4096))
check "a changed byte in the MSI fails verification" fails_verification "$msi.changed"
flip "$exe" $(($(stat -c %s "$exe") / 2))
check "a changed byte in the executable fails verification" fails_verification "$exe.changed"

# ---- without --runtime: the executable and a text naming the runtime files ---------

bare=$work/bare
"$package" --arch i686 --out "$bare" >"$work/package-bare.log" 2>&1
check "package.sh without --runtime succeeds" [ $? = 0 ]
msi=$bare/Mirel_Relatorios-1.0.0.0-win32-noruntime.msi
same "its MSI, named -noruntime, holds the executable and the text" \
  "$(printf 'CEF-RUNTIME-FILES.txt\nMirel_Relatorios.exe')" "$(table File | cut -f3 | sort)"
same "its zip holds the same" "$(printf 'Mirel_Relatorios/CEF-RUNTIME-FILES.txt\nMirel_Relatorios/Mirel_Relatorios.exe')" \
  "$(unzip -Z1 "$bare/Mirel_Relatorios-1.0.0.0-win32-noruntime.zip" | grep -v '/$' | sort)"
notes=$(unzip -p "$bare/Mirel_Relatorios-1.0.0.0-win32-noruntime.zip" Mirel_Relatorios/CEF-RUNTIME-FILES.txt | tr -d '\r')
check "the text names the runtime: CEF 127.3.2, 32-bit" grep -q "CEF runtime 127.3.2 (32-bit" <<<"$notes"
same "the text lists every file the program looks for" "$("$tools_dir/check_runtime" --list)" \
  "$(sed -n '/^$/,$p' <<<"$notes" | sed 1d)"

# ---- x86_64: installed, started and removed under Wine ------------------------------

dist64=$work/dist64
"$package" --arch x86_64 --runtime build/x86_64/runtime --out "$dist64" >"$work/package-x86_64.log" 2>&1
check "package.sh --arch x86_64 --runtime succeeds" [ $? = 0 ]
check "without --sign it says that nothing is signed" grep -q "nothing is signed" "$work/package-x86_64.log"
msi64=$dist64/Mirel_Relatorios-1.0.0.0-win64.msi
check "without --sign the MSI carries no signature" fails_verification "$msi64"

export MIREL_ROOT=$root
export MIREL_WINEPREFIX=$root/build/wineprefix-package
# shellcheck source=SCRIPTDIR/../../scripts/wine-env.sh
source scripts/wine-env.sh
xvfb_pid=""
cleanup() {
  "$WINESERVER" -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT
[ -n "${DISPLAY:-}" ] || xvfb_start_free "$work/xvfb.log"
"$WINESERVER" -k 2>/dev/null
rm -rf "$WINEPREFIX"
check "a fresh Wine prefix is made within 600 s" \
  limited 600 bash -c 'source scripts/wine-env.sh && wine_prefix_ready'

windows_msi="Z:${msi64//\//\\}"
installed=$WINEPREFIX/drive_c/Program\ Files/Mirel_Relatorios
product_code=$(msiinfo export "$msi64" Property | awk -F'\t' '$1 == "ProductCode" { print $2 }' | tr -d '\r')
arp_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
# The installer's own record of the product, from which Programs and Features
# takes an MSI product's name and icon: keyed by the packed product code.
packed=$(python3 -c 'import sys; g = sys.argv[1].strip("{}").replace("-", ""); r = lambda s: s[::-1]
print(r(g[0:8]) + r(g[8:12]) + r(g[12:16]) + "".join(r(g[i:i + 2]) for i in range(16, 32, 2)))' "$product_code")
product_key="HKLM\\Software\\Classes\\Installer\\Products\\$packed"
reg_value() {  # KEY NAME
  limited 60 "$WINE64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
arp_value() { reg_value "$arp_key" "$1"; }
shortcut() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/MIREL Relatórios.lnk' | head -1; }

limited 300 "$WINE64" msiexec /i "$windows_msi" /qn
same "msiexec /i ... /qn installs the x86_64 MSI within 300 s (exit code)" 0 "$?"
same "the program and the runtime files are in Program Files\\Mirel_Relatorios" \
  "$(expected_files)" "$(cd "$installed" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)"
same "Programs and Features: version" 1.0.0.0 "$(arp_value DisplayVersion)"
same "Programs and Features: publisher" MIREL "$(arp_value Publisher)"
starts_with() { [[ $2 == "$1"* ]]; }
check "Programs and Features: name" starts_with "MIREL Relat" "$(reg_value "$product_key" ProductName)"
icon=$(reg_value "$product_key" ProductIcon)
icon_file=$WINEPREFIX/drive_c/$(sed 's/^[Cc]:\\//; s/\\/\//g' <<<"$icon")
check "Programs and Features: the program's icon" cmp -s src/app/resources/MAINICON.ico "$icon_file"

lnk=$(shortcut)
check "the Start-menu shortcut \"MIREL Relatórios\" exists" [ -n "$lnk" ]
link=$([ -n "$lnk" ] && python3 tests/package/lnk_info.py "$lnk")
same "it points at the installed program" 'C:\Program Files\Mirel_Relatorios\Mirel_Relatorios.exe' \
  "$(sed -n 's/^target=//p' <<<"$link")"
same "it starts the program in its folder" 'C:\Program Files\Mirel_Relatorios' \
  "$(sed -n 's/^workdir=//p' <<<"$link" | sed 's/\\$//')"

# Started through the shortcut, as a user would; the installed copy's process.
installed_process() { pgrep -f 'Program Files.Mirel_Relatorios.Mirel_Relatorios\.exe' >/dev/null; }
shown_window() { xdotool search --name 'MIREL Relat' 2>/dev/null | grep -q .; }
LC_ALL=C.UTF-8 STANDIN_CEF_ENGINE=text wine64 start /wait /unix "$lnk" >"$work/start.log" 2>&1 &
start_pid=$!
check "the installed program starts from the shortcut and shows its window" \
  wait_for 90 bash -c "$(declare -f installed_process shown_window); installed_process && shown_window"
limited 60 "$WINE64" taskkill /im Mirel_Relatorios.exe >/dev/null 2>&1  # a close request (WM_CLOSE), not a kill
if wait_for 60 bash -c "! kill -0 $start_pid 2>/dev/null"; then
  wait "$start_pid"
  same "closed, it ends with exit code 0" 0 "$?"
else
  kill "$start_pid" 2>/dev/null
  fail "closed, it ends within 60 s"
fi

limited 300 "$WINE64" msiexec /x "$windows_msi" /qn
same "msiexec /x ... /qn removes it within 300 s (exit code)" 0 "$?"
check "the program's folder is gone" [ ! -e "$installed" ]
same "the shortcut is gone" "" "$(shortcut)"
for key in "$arp_key" "$product_key"; do
  check "the Programs and Features entry is gone (${key%%\\*}...${key: -8})" \
    bash -c "WINEPREFIX='$WINEPREFIX' timeout 60 /usr/lib/wine/wine64 reg query '$key' >/dev/null 2>&1; [ \$? = 1 ]"
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
