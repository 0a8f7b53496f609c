# Sourced by the run, test and bench scripts: a Wine prefix ready for the
# program and, when asked for, a private Xvfb display.
#   wine_prefix_ready            creates/updates $WINEPREFIX with the settings below
#   xvfb_start [display]         starts Xvfb on :N (default :91), exports DISPLAY
#   xvfb_start_free [log]        starts Xvfb on the first free display from :90,
#                                exports DISPLAY, sets xvfb_pid
#   xvfb_stop
#   wine64 ...                   runs a 64-bit Windows program
#   wine_arch ...                runs a Windows program of the build MIREL_WINE_ARCH
# MIREL_WINE_ARCH (set before sourcing): x86_64 (default) for 64-bit Wine and
# build/wineprefix; i686 for 32-bit Wine through QEMU (scripts/i686-run.sh)
# and a 32-bit prefix, build/wineprefix-i686. The 64-bit Wine server serves both.
# MIREL_WINEPREFIX (set before sourcing) names another prefix of that
# architecture (the tests and benchmarks have their own). A WINEPREFIX of the
# environment is not used: it is often a 64-bit prefix, in which 32-bit Wine
# waits for ever.
MIREL_ROOT=${MIREL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
MIREL_WINE_ARCH=${MIREL_WINE_ARCH:-x86_64}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
if [ "$MIREL_WINE_ARCH" = i686 ]; then
  export WINEPREFIX=${MIREL_WINEPREFIX:-$MIREL_ROOT/build/wineprefix-i686}
  export WINEARCH=win32
  export WINESERVER  # the 32-bit loader starts this one, not an emulated one
  WINE_ARCH=("$MIREL_ROOT/scripts/i686-run.sh" /usr/lib/wine/wine)
else
  export WINEPREFIX=${MIREL_WINEPREFIX:-$MIREL_ROOT/build/wineprefix}
  unset WINEARCH
  WINE_ARCH=("$WINE64")
fi

wine64() { "$WINE64" "$@"; }
wine_arch() { "${WINE_ARCH[@]}" "$@"; }

# A Windows 10 prefix that draws its own frames under Xvfb, never shows a crash
# dialog and reports 96 DPI unless a test says otherwise. A prefix is ready
# when Wine's boot ended well, its system folder holds kernel32.dll and every
# setting was written. When the making fails, what Wine said is shown and the
# prefix is made once more from nothing; the second failure is final.
wine_prefix_ready() {
  local stamp="$WINEPREFIX/.mirel-ready"
  [ -f "$stamp" ] && { "$WINESERVER" -p 2>/dev/null || true; return 0; }
  for _ in 1 2; do
    if wine_prefix_make; then
      touch "$stamp"
      "$WINESERVER" -p 2>/dev/null || true
      return 0
    fi
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  done
  return 1
}

# wine_prefix_make: one try at making $WINEPREFIX; says what failed.
wine_prefix_make() {
  local out i
  mkdir -p "$WINEPREFIX"
  out=$(wine_arch wineboot -i 2>&1) || { prefix_failed "wineboot ended with code $?" "$out"; return 1; }
  "$WINESERVER" -w
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] ||
    { prefix_failed "wineboot left no system32\\kernel32.dll" "$out"; return 1; }
  local reg=(
    'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
    'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
    'HKCU\Software\Wine' /v Version /t REG_SZ /d win10
    'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96
  )
  for ((i = 0; i < ${#reg[@]}; i += 7)); do
    out=$(wine_arch reg add "${reg[@]:i:7}" /f 2>&1) ||
      { prefix_failed "reg add ${reg[i]} /v ${reg[i + 2]} ended with code $?" "$out"; return 1; }
  done
  "$WINESERVER" -w
}

# prefix_failed WHY OUTPUT: why a making of $WINEPREFIX failed, and the end of
# what Wine printed.
prefix_failed() {
  echo "wine: making the prefix $WINEPREFIX failed: $1"
  printf '%s\n' "$2" | tail -n 20 | sed 's/^/  | /'
}

xvfb_start() {
  local n=${1:-91}
  if ! [ -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -noreset -screen 0 2000x1300x24 >/dev/null 2>&1 &
    MIREL_XVFB_PID=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  export DISPLAY=":$n"
}

xvfb_start_free() {
  local log=${1:-/dev/null} n
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -noreset -screen 0 2000x1300x24 >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on :$n (see $log)"
  return 1
}

xvfb_stop() {
  [ -n "${MIREL_XVFB_PID:-}" ] && kill "$MIREL_XVFB_PID" 2>/dev/null || true
  MIREL_XVFB_PID=""
}
