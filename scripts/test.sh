#!/usr/bin/env bash
# Runs every test of Mirel_Relatorios, on a fresh machine as on a used one:
#   setup        scripts/setup.sh installs what is missing (apt-get, idempotent)
#   unit tests   tests/unit, native g++ build in build/native, run by ctest
#   build        scripts/build.sh: the product (build/i686) and the test build (build/x86_64)
#   PE check     tests/pe/check_pe.py reads the product's executable
#   Wine tests   build/x86_64/tests/wine/wine_tests.exe under wine64, in a private
#                Xvfb display and a fresh Wine prefix (build/wineprefix-test)
#   Wine tests i686  the same tests built for i686, against the product itself,
#                under 32-bit Wine through QEMU (scripts/i686-run.sh), in a fresh
#                32-bit prefix (build/wineprefix-i686-test)
#   packages     tests/package/package_test.sh: the MSI and zip of scripts/package.sh,
#                the x86_64 MSI installed and removed under Wine (build/wineprefix-package)
# Each stage ends with its own count; the last line sums them all:
# "N passed, N failed". The exit code is 0 only when nothing failed.
# Arguments go to both wine_tests.exe, e.g. scripts/test.sh --gtest_filter='Startup*'.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
exec </dev/null
logs=$root/build/test-logs
mkdir -p "$logs"

total_passed=0
total_failed=0
summary=()

# record STAGE PASSED FAILED [NOTE]
record() {
  total_passed=$((total_passed + $2))
  total_failed=$((total_failed + $3))
  summary+=("$(printf '%-16s %4d passed, %d failed  %s' "$1" "$2" "$3" "${4:-}")")
  printf -- '---- %s: %d passed, %d failed %s\n' "$1" "$2" "$3" "${4:-}"
}

banner() { printf '\n==== %s ====\n' "$*"; }

# record_step STAGE COMMAND...: one pass or one failure for the whole command.
record_step() {
  local stage=$1
  shift
  if "$@"; then record "$stage" 1 0; else record "$stage" 0 1 "($* failed)"; fi
}

# record_summary STAGE LOG PROGRAM: the count of a stage whose log ends with
# the line "N passed, N failed".
record_summary() {
  local line passed failed
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$2" | tail -1)
  if [ -n "$line" ]; then
    read -r passed _ failed _ <<<"$line"
    record "$1" "$passed" "$failed"
  else
    record "$1" 0 1 "($3 gave no summary)"
  fi
}

# ---- the display, the prefix and the printer: started here, stopped at the end ----

xvfb_pid=""
cupsd_pid=""
our_prefixes=()
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  local prefix
  for prefix in "${our_prefixes[@]}"; do
    WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null
  true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A PDF printer for Wine (CUPS with cups-pdf), for the print tests. Without CUPS
# the tests find no printer; that is theirs to report.
printer_ready() {
  command -v cupsd >/dev/null || return 0
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    /usr/sbin/cupsd -f >"$logs/cupsd.log" 2>&1 &
    cupsd_pid=$!
    for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null &&
      lpadmin -d PDF 2>/dev/null
  fi
  # cups-pdf writes each job as a PDF into the job owner's ~/PDF.
  export MIREL_PRINT_OUTPUT_DIR="$HOME/PDF"
  mkdir -p "$MIREL_PRINT_OUTPUT_DIR"
}

# The Windows path of a file here (Wine's drive Z: is the root of the file system).
windows_path() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}

# ---- the stages ----------------------------------------------------------------

banner "setup: packages"
record_step setup scripts/setup.sh

banner "native unit tests"
if ! compgen -G "tests/unit/*_test.cpp" >/dev/null; then
  record "unit tests" 0 0 "(no unit tests in the tree yet)"
elif cmake -S tests/unit -B build/native -G Ninja >"$logs/unit-configure.log" 2>&1 ||
  { cat "$logs/unit-configure.log"; false; }; then
  if cmake --build build/native -- -j2; then
    ctest --test-dir build/native --timeout 120 --output-on-failure 2>&1 | tee "$logs/unit.log"
    line=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$logs/unit.log" | tail -1)
    if [ -n "$line" ]; then
      read -r failed _ _ _ _ count <<<"$line"
      record "unit tests" $((count - failed)) "$failed"
    else
      record "unit tests" 0 1 "(ctest gave no summary)"
    fi
  else
    record "unit tests" 0 1 "(build failed)"
  fi
else
  record "unit tests" 0 1 "(configure failed)"
fi

banner "build: scripts/build.sh"
record_step "build i686" scripts/build.sh i686
record_step "build x86_64" scripts/build.sh x86_64

banner "PE check of the product"
/usr/bin/python3 tests/pe/check_pe.py 2>&1 | tee "$logs/pe.log"
record_summary "PE check" "$logs/pe.log" check_pe.py

# wine_suite STAGE ARCH PREFIX LOG TIMEOUT [ARGS...]: the integration tests of
# build/ARCH, against that build's program and stand-in runtime, under Wine of
# that architecture (i686: 32-bit Wine through QEMU) in the fresh prefix
# build/PREFIX. The library of the other build is the "other architecture" one.
wine_suite() {
  local stage=$1 arch=$2 log=$logs/$4 limit=$5
  local tests=build/$arch/tests/wine/wine_tests.exe other=i686
  export WINEPREFIX=$root/build/$3
  shift 5
  [ "$arch" = i686 ] && other=x86_64
  if [ ! -f "$tests" ]; then
    record "$stage" 0 1 "($tests was not built)"
    return
  fi
  export MIREL_ROOT=$root MIREL_WINE_ARCH=$arch
  export MIREL_TIME_SCALE=$([ "$arch" = i686 ] && echo 6 || echo 1)  # the tests' waits: emulation is 5-7x slower
  # shellcheck source=SCRIPTDIR/wine-env.sh
  source scripts/wine-env.sh
  our_prefixes+=("$WINEPREFIX")
  "$WINESERVER" -k 2>/dev/null || true  # a server left by an earlier run
  rm -rf "$WINEPREFIX"
  if [ -z "$xvfb_pid" ] && ! xvfb_start_free "$logs/xvfb.log"; then
    record "$stage" 0 1 "(no display)"
    return
  fi
  echo "display $DISPLAY"
  echo "fresh Wine prefix $WINEPREFIX ($arch)"
  local began=$SECONDS
  wine_prefix_ready
  echo "prefix ready in $((SECONDS - began)) s"
  printer_ready
  export MIREL_RUNTIME_DIR MIREL_OTHER_ARCH_LIBCEF GTEST_COLOR=no
  MIREL_RUNTIME_DIR=$(windows_path "build/$arch/runtime")
  MIREL_OTHER_ARCH_LIBCEF=$(windows_path "build/$other/runtime/libcef.dll")
  # Output to a file, followed by tail, not a pipe: Wine's own service
  # processes, started with the first program of a prefix, inherit the
  # output and would keep a pipe open after the tests ended.
  timeout --kill-after=10 "$limit" "${WINE_ARCH[@]}" "$tests" "$@" >"$log" 2>&1 &
  local run_pid=$! rc passed failed
  tail -n +1 -f --pid="$run_pid" "$log"
  wait "$run_pid"
  rc=$?
  passed=$(grep -Eo '^\[  PASSED  \] [0-9]+ test' "$log" | grep -Eo '[0-9]+' | tail -1)
  failed=$(grep -Eo '^\[  FAILED  \] [0-9]+ test' "$log" | grep -Eo '[0-9]+' | tail -1)
  local took="in $((SECONDS - began)) s"
  if [ -z "$passed" ] && [ -z "$failed" ]; then
    record "$stage" 0 1 "(wine_tests.exe ended with code $rc and no summary, $took)"
  elif [ "$rc" != 0 ] && [ "${failed:-0}" = 0 ]; then
    record "$stage" "${passed:-0}" 1 "(wine_tests.exe ended with code $rc, $took)"
  else
    record "$stage" "${passed:-0}" "${failed:-0}" "($took)"
  fi
  "$WINESERVER" -k 2>/dev/null || true
}

banner "integration tests under Wine"
if ! compgen -G "tests/wine/*_test.cpp" >/dev/null; then
  record "Wine tests" 0 0 "(no integration tests in the tree yet)"
else
  wine_suite "Wine tests" x86_64 wineprefix-test wine.log 900 "$@"
  banner "integration tests of the product under 32-bit Wine"
  wine_suite "Wine tests i686" i686 wineprefix-i686-test wine-i686.log 2400 "$@"
fi

banner "packages: MSI and zip"
# After the Wine tests: it reuses their display, with a Wine prefix of its own.
if [ -f build/i686/runtime/Mirel_Relatorios.exe ] && [ -f build/x86_64/runtime/Mirel_Relatorios.exe ]; then
  # 64-bit Wine, whichever Wine the stage before used.
  MIREL_WINE_ARCH=x86_64 tests/package/package_test.sh 2>&1 | tee "$logs/package.log"
  record_summary packages "$logs/package.log" package_test.sh
else
  record "packages" 0 1 "(the builds are missing)"
fi

banner "summary"
printf '%s\n' "${summary[@]}"
echo "logs in $logs"
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
