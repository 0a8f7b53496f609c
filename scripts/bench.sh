#!/usr/bin/env bash
# Runs the benchmarks: installs what is missing, builds the x86_64 build and
# runs each benchmark program of build/x86_64/bench under wine64 in a private
# Xvfb display, with a Wine prefix of its own (build/wineprefix-bench).
# They print figures and ratios against a baseline measured in the same run.
# Then, for information (no target), the product itself: the i686 build's start
# to its window under 32-bit Wine through QEMU (build/wineprefix-i686-bench),
# beside the x86_64 figure.
#   scripts/bench.sh [--runs N]     (arguments go to app_bench.exe)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
exec </dev/null
logs=$root/build/bench-logs

scripts/setup.sh
scripts/build.sh x86_64 i686
cmake --build build/i686 --target app_bench bare_window -- -j2
mkdir -p "$logs"

export MIREL_ROOT=$root
export MIREL_WINEPREFIX=$root/build/wineprefix-bench
# shellcheck source=SCRIPTDIR/wine-env.sh
source scripts/wine-env.sh

xvfb_pid=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  WINEPREFIX=$root/build/wineprefix-i686-bench /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

xvfb_start_free "$logs/xvfb.log" || exit 1

wine_prefix_ready
/usr/lib/wine/wineserver64 -p 2>/dev/null || true  # keep it warm between starts

bench_dir=build/x86_64/bench
status=0
# Pages for the close figures with a page with unload handlers and with a
# pop-up open, served on 127.0.0.1 for the run.
pages=$(mktemp -d)
cat >"$pages/unload.html" <<'HTML'
<html><head><title>Relatorio</title><script>
addEventListener('beforeunload', function () {});
addEventListener('unload', function () { navigator.sendBeacon('/saiu'); });
</script></head><body>Relatorio</body></html>
HTML
cat >"$pages/popup.html" <<'HTML'
<html><head><title>Relatorio</title></head><body><a href="unload.html" target="_blank">Janela</a></body></html>
HTML
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$pages" >/dev/null 2>&1 &
server_pid=$!
/usr/lib/wine/wine64 "$bench_dir/app_bench.exe" --pages "http://127.0.0.1:$port/" "$@" | tee "$logs/app_bench.log" ||
  status=1
kill "$server_pid" 2>/dev/null || true
rm -rf "$pages"
# Benchmarks of the stand-in runtime's Chromium engine, when they are built.
for program in "$bench_dir"/chromium_*.exe; do
  [ -f "$program" ] || continue
  command -v chromium >/dev/null || { echo "bench: no chromium, skipping $program"; continue; }
  echo
  /usr/lib/wine/wine64 "$program" || status=1
done

# The packages: their sizes, and how long msiexec takes under Wine to install
# and to remove the x86_64 MSI (with the stand-in's runtime files).
echo
echo "packages (scripts/package.sh):"
packages=$root/build/bench-packages
rm -rf "$packages"
for arch in i686 x86_64; do
  scripts/package.sh --arch "$arch" --runtime "build/$arch/runtime" --out "$packages" >/dev/null || status=1
done
for file in "$packages"/*; do
  printf '  %-44s %9d bytes\n' "$(basename "$file")" "$(stat -c %s "$file")"
done
printf '  %-44s %9d bytes (unstripped build: %d)\n' "i686 Mirel_Relatorios.exe packaged" \
  "$(unzip -p "$packages/Mirel_Relatorios-1.0.0.0-win32.zip" Mirel_Relatorios/Mirel_Relatorios.exe | wc -c)" \
  "$(stat -c %s build/i686/runtime/Mirel_Relatorios.exe)"
msi="Z:${packages//\//\\}\\Mirel_Relatorios-1.0.0.0-win64.msi"
timed() {  # LABEL COMMAND...: prints the command's wall time
  local label=$1 start
  shift
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || status=1
  printf '  %-44s %9.2f s\n' "$label" "$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { print ns / 1e9 }')"
}
timed "msiexec /i /qn (install, x86_64 MSI)" /usr/lib/wine/wine64 msiexec /i "$msi" /qn
timed "msiexec /x /qn (uninstall)" /usr/lib/wine/wine64 msiexec /x "$msi" /qn
# The product itself, 32-bit, under 32-bit Wine through QEMU: information only.
echo
echo "The product (i686 build) under 32-bit Wine through QEMU, for information (no target):"
start_x86_64=$(awk '/^start to main window shown/ { print $6; exit }' "$logs/app_bench.log")
(
  export MIREL_WINE_ARCH=i686 MIREL_WINEPREFIX=$root/build/wineprefix-i686-bench
  source scripts/wine-env.sh
  wine_prefix_ready
  wine_arch build/i686/bench/app_bench.exe --runs 5 --start-only
) | tee "$logs/app_bench_i686.log" || status=1
start_i686=$(grep -Eo 'shown: [0-9.]+' "$logs/app_bench_i686.log" | grep -Eo '[0-9.]+$' || true)
if [ -n "$start_x86_64" ] && [ -n "$start_i686" ]; then
  awk -v a="$start_x86_64" -v b="$start_i686" 'BEGIN {
    printf "start to main window shown: x86_64 %.1f ms, i686 %.1f ms (%.1f x)\n", a, b, b / a }'
fi
exit "$status"
