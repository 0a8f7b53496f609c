#!/usr/bin/env bash
# Starts Mirel_Relatorios on this machine: installs what is missing, builds the
# x86_64 build and runs build/x86_64/runtime/Mirel_Relatorios.exe under wine64
# with the stand-in browser runtime (pages rendered by Chromium when it is
# installed, else the runtime's text view).
#
#   scripts/run.sh [address]   opens the address (none: the built-in report address)
#   scripts/run.sh --demo      serves docs/demo/ on 127.0.0.1 and opens its report page
#   scripts/run.sh --arch i686 ...   runs the product itself, build/i686's
#                              executable, under 32-bit Wine through QEMU
#                              (scripts/i686-run.sh), in build/wineprefix-i686
# Each architecture has its own prefix (build/wineprefix, build/wineprefix-i686);
# a WINEPREFIX of the environment is not used.
#
# With $DISPLAY set, the window opens there; the script ends when it is closed.
# Without a display, the program runs in a private Xvfb display: the script
# waits for the window and then for its page to be painted (the stand-in
# runtime's trace says so: 60 s at most, 180 s for i686 under emulation),
# saves a screenshot to build/screenshot.png, says where, and closes the
# program. A page not painted in time is said, and the exit code is 1; so is,
# with --demo, a screenshot that shows no page.
set -euo pipefail
# A step that fails ends the run with exit code 1: it says which, never silently.
trap 'echo "run: failed (exit code $?) at line $LINENO: $BASH_COMMAND"' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

demo=0
arch=x86_64
args=()
while (($#)); do
  case $1 in
    --demo) demo=1 ;;
    --arch)
      arch=${2:-}
      [ "$arch" = i686 ] || [ "$arch" = x86_64 ] || { echo "run: --arch takes i686 or x86_64"; exit 2; }
      shift
      ;;
    *) args+=("$1") ;;
  esac
  shift
done

scripts/setup.sh
scripts/build.sh "$arch"
# Logs and the trace per architecture: a run of the other one beside this
# one never answers for it.
logs=$root/build/run-logs/$arch
mkdir -p "$logs"

export MIREL_ROOT=$root MIREL_WINE_ARCH=$arch
user_prefix=${WINEPREFIX:-}
unset MIREL_WINEPREFIX
# shellcheck source=SCRIPTDIR/wine-env.sh
source scripts/wine-env.sh
if [ -n "$user_prefix" ] && [ "$user_prefix" != "$WINEPREFIX" ]; then
  echo "run: WINEPREFIX=$user_prefix is not used: the $arch build runs in its own prefix"
fi
echo "run: Wine prefix $WINEPREFIX ($arch)"
exe_in_build=build/$arch/runtime/Mirel_Relatorios.exe
exe=$root/$exe_in_build

# shows_page SHOT: whether a screenshot of the window shows the demo page. Its
# page area (below the caption and the bar, inside the frame: the middle of
# the window's lower two thirds) holds text, a chart and a table in either
# engine's rendering, so many colours; an unpainted or blank one holds one
# or two.
shows_page() {
  local w h colours
  read -r w h < <(identify -format '%w %h\n' "$1" 2>/dev/null)
  [ -n "$h" ] || return 1
  colours=$(convert "$1" -crop "$((w * 9 / 10))x$((h * 6 / 10))+$((w / 20))+$((h * 3 / 10))" +repage \
    -format '%k' info: 2>/dev/null) || return 1
  ((colours >= 10))
}

server_pid=""
xvfb_pid=""
app_pid=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  # Our own prefix keeps no Wine server (wine_prefix_ready made it persistent),
  # and a program that did not end is stopped.
  /usr/lib/wine/wineserver64 -k 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

# The stand-in runtime's page engine: real pages when Chromium is here.
if command -v chromium >/dev/null; then
  export STANDIN_CEF_ENGINE=${STANDIN_CEF_ENGINE:-chromium}
else
  export STANDIN_CEF_ENGINE=${STANDIN_CEF_ENGINE:-text}
fi

if ((demo)); then
  # Port 0: the system picks a free port, which the server prints.
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$root/docs/demo" \
    >"$logs/demo-server.log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 100); do
    port=$(grep -Eo 'port [0-9]+' "$logs/demo-server.log" | grep -Eo '[0-9]+' | head -1 || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "run: the demo server did not start (see $logs/demo-server.log)"; exit 1; }
  args=("http://127.0.0.1:$port/index.html" "${args[@]}")
  echo "run: serving docs/demo/ at http://127.0.0.1:$port/"
fi

wine_prefix_ready

if [ -n "${DISPLAY:-}" ]; then
  echo "run: starting $exe_in_build on display $DISPLAY (engine: $STANDIN_CEF_ENGINE)"
  set +e
  wine_arch "$exe" "${args[@]}"
  code=$?
  set -e
  echo "run: the program ended with exit code $code"
  exit "$code"
fi

# No display: a private Xvfb, a screenshot, then close the program.
xvfb_start_free "$logs/xvfb.log" || exit 1
echo "run: no display; starting $exe_in_build in Xvfb on $DISPLAY (engine: $STANDIN_CEF_ENGINE)"

# The stand-in runtime's trace says when the page has been painted.
trace=$logs/trace.txt
rm -f "$trace"
export STANDIN_CEF_TRACE="Z:${trace//\//\\}"
paint_limit=60
[ "$arch" = i686 ] && paint_limit=180  # each process runs 5 to 7 times slower under emulation
started=$SECONDS
wine_arch "$exe" "${args[@]}" >"$logs/program.log" 2>&1 &
app_pid=$!

window=""
while ((SECONDS - started < paint_limit)); do
  # The caption is "MIREL Relatórios"; xdotool can fail while windows appear.
  window=$(xdotool search --onlyvisible --name '^MIREL Relat' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  shot=$root/build/screenshot.png
  import -window root "$shot" 2>/dev/null || true
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "run: no main window within $paint_limit s of the start; the screen is in $shot"
  else
    wait "$app_pid" && code=0 || code=$?
    app_pid=""
    echo "run: the program ended with exit code $code before its window appeared; the screen is in $shot"
  fi
  exit 1
fi

# Wait until the runtime has painted the page in the window.
painted=""
while ((SECONDS - started < paint_limit)); do
  painted=$(grep -m1 ' page_painted ' "$trace" 2>/dev/null || true)
  [ -n "$painted" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
status=0
if [ -n "$painted" ]; then
  echo "run: the page was painted $((SECONDS - started)) s after the start (${painted##* url=})"
elif kill -0 "$app_pid" 2>/dev/null; then
  echo "run: the page was not painted within $paint_limit s of the start; the screenshot shows the window as it is"
  status=1
fi
# The window's rectangle on the screen (Wine draws the frame: it is all one X window).
shot=$root/build/screenshot.png
if kill -0 "$app_pid" 2>/dev/null && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"; then
  # Taken and checked in this architecture's own folder, then copied.
  if import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$logs/screenshot.png"; then
    cp "$logs/screenshot.png" "$shot"
    echo "run: screenshot of the window saved to $shot"
  else
    echo "run: the screenshot could not be taken (ImageMagick's import failed)"
    status=1
  fi
  if ((status == 0)) && ((demo)) && [ -n "$painted" ] && ! shows_page "$logs/screenshot.png"; then
    echo "run: the screenshot shows no page although the runtime said it was painted"
    status=1
  fi
else
  import -window root "$shot" 2>/dev/null || true
  wait "$app_pid" && code=0 || code=$?
  app_pid=""
  echo "run: the program ended with exit code $code before the screenshot; the screen is in $shot"
  exit 1
fi

# Ask the program to close (WM_CLOSE to its windows), as a user would.
wine_arch taskkill /im Mirel_Relatorios.exe >/dev/null 2>&1 || true
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "run: the program did not end after the close request; stopping it"
  /usr/lib/wine/wineserver64 -k
  exit 1
fi
wait "$app_pid" && code=0 || code=$?
app_pid=""
echo "run: the program closed with exit code $code"
((code != 0)) && exit "$code"
exit "$status"
