#!/usr/bin/env bash
# Runs every test of Mirel_Relatorios, on a fresh machine as on a used one:
#   setup        scripts/setup.sh installs what is missing (apt-get, idempotent)
#   unit tests   tests/unit, native g++ build in build/native, run by ctest
#   build        scripts/build.sh: the product (build/i686) and the test build (build/x86_64)
#   PE check     tests/pe/check_pe.py reads the product's executable
#   printer      CUPS with its PDF printer, for the print tests
#   Wine tests   build/x86_64/tests/wine/wine_tests.exe under wine64, in a private
#                Xvfb display and a fresh Wine prefix (build/wineprefix-test)
#   Wine tests i686  the same tests built for i686, against the product itself,
#                under 32-bit Wine through QEMU (scripts/i686-run.sh), in a fresh
#                32-bit prefix (build/wineprefix-i686-test)
#   packages     tests/package/package_test.sh: the MSI and zip of scripts/package.sh,
#                the x86_64 MSI installed and removed under Wine (build/wineprefix-package)
# Each stage ends with its own count of passed, failed and skipped tests; a
# stage that ran no test, or whose every test skipped, failed. The last line
# sums them all: "N passed, N failed, N skipped". The exit code is 0 only when nothing failed.
# The test stages run under time limits: a hang is a failure, and the summary
# still comes.
# With CI set (CI=true bash .ci/run), a missing prerequisite that setup.sh
# installs (Chromium, CUPS and its PDF printer, pdftotext) fails the tests that
# need it (MIREL_REQUIRE_PREREQUISITES=1); otherwise they are skipped, with the reason.
# Arguments go to both wine_tests.exe, e.g. scripts/test.sh --gtest_filter='Startup*'.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
exec </dev/null
logs=$root/build/test-logs
mkdir -p "$logs"

if [ -n "${CI:-}" ]; then
  export MIREL_REQUIRE_PREREQUISITES=1
  echo "CI is set: a missing prerequisite fails the tests that need it"
fi

total_passed=0
total_failed=0
total_skipped=0
summary=()

# record STAGE PASSED FAILED SKIPPED [NOTE]
record() {
  total_passed=$((total_passed + $2))
  total_failed=$((total_failed + $3))
  total_skipped=$((total_skipped + $4))
  summary+=("$(printf '%-16s %4d passed, %d failed, %d skipped  %s' "$1" "$2" "$3" "$4" "${5:-}")")
  printf -- '---- %s: %d passed, %d failed, %d skipped %s\n' "$1" "$2" "$3" "$4" "${5:-}"
}

# record_counts STAGE PASSED FAILED SKIPPED [NOTE]: as record, but a stage that
# ran no test at all counts as one failure, and so does one whose every test
# skipped: it checked nothing.
record_counts() {
  if (($2 + $3 + $4 == 0)); then
    record "$1" 0 1 0 "(no test ran${5:+; $5})"
  elif (($2 + $3 == 0)); then
    record "$1" 0 1 "$4" "(every test skipped: nothing was checked${5:+; $5})"
  else
    record "$1" "$2" "$3" "$4" "${5:+($5)}"
  fi
}

banner() { printf '\n==== %s ====\n' "$*"; }

# record_step STAGE COMMAND...: one pass or one failure for the whole command.
record_step() {
  local stage=$1
  shift
  if "$@"; then record "$stage" 1 0 0; else record "$stage" 0 1 0 "($* failed)"; fi
}

# run_logged LOG LIMIT COMMAND...: runs the command with its output to LOG, shown
# as it comes, under a time limit of LIMIT seconds; returns its exit code (124
# after the limit). Output to a file, followed by tail, not a pipe: Wine's own
# service processes, started with the first program of a prefix, inherit the
# output and would keep a pipe open after the command ended.
run_logged() {
  local log=$1 limit=$2 run_pid rc
  shift 2
  timeout --kill-after=10 "$limit" "$@" >"$log" 2>&1 &
  run_pid=$!
  tail -n +1 -f --pid="$run_pid" "$log"
  wait "$run_pid"
  rc=$?
  return "$rc"
}

# limit_note RC LIMIT: why a command ended, when it was not by itself.
limit_note() {
  case $1 in
    124 | 137) echo "stopped after its time limit of $2 s" ;;
    *) echo "ended with code $1" ;;
  esac
}

# record_summary STAGE LOG RC LIMIT PROGRAM: the count of a stage whose program
# prints "PASS ..."/"FAIL ..." lines and a last line "N passed, N failed[, N skipped]".
# Without that line (it hung or crashed) its PASS and FAIL lines count, and one
# failure more.
record_summary() {
  local stage=$1 log=$2 rc=$3 limit=$4 program=$5 line passed failed skipped=0
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$' "$log" | tail -1)
  if [ -n "$line" ]; then
    read -r passed _ failed _ skipped _ <<<"${line//,/}"
    skipped=${skipped:-0}
    if [ "$rc" != 0 ] && [ "$failed" = 0 ]; then
      record "$stage" "$passed" 1 "$skipped" "($program $(limit_note "$rc" "$limit"))"
    else
      record_counts "$stage" "$passed" "$failed" "$skipped"
    fi
  else
    passed=$(grep -c '^PASS ' "$log")
    failed=$(grep -c '^FAIL ' "$log")
    record "$stage" "$passed" $((failed + 1)) 0 "($program $(limit_note "$rc" "$limit") and gave no summary)"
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

# A PDF printer for Wine (CUPS with cups-pdf), for the print tests, as the
# default printer. Its errors are shown; when it fails, the print tests find
# no printer (skipped, or failed under CI).
printer_ready() {
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  command -v cupsd >/dev/null || { echo "printer: cupsd is not installed (package cups)"; return 1; }
  [ -f "$ppd" ] || { echo "printer: $ppd is missing (package printer-driver-cups-pdf)"; return 1; }
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    /usr/sbin/cupsd -f >"$logs/cupsd.log" 2>&1 &
    cupsd_pid=$!
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
    lpstat -r | grep -q "is running" || { echo "printer: cupsd did not start (see $logs/cupsd.log)"; return 1; }
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" || { echo "printer: lpadmin could not add the PDF printer"; return 1; }
  fi
  lpadmin -d PDF || { echo "printer: lpadmin could not make PDF the default printer"; return 1; }
  lpstat -d | grep -q ': PDF$' || { echo "printer: PDF is not the default printer:"; lpstat -d; return 1; }
  # cups-pdf writes each job as a PDF into the job owner's ~/PDF.
  mkdir -p "$HOME/PDF" || return 1
  export MIREL_PRINT_OUTPUT_DIR="$HOME/PDF"
  echo "printer: PDF (cups-pdf), the default printer, writes into $MIREL_PRINT_OUTPUT_DIR"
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
if cmake -S tests/unit -B build/native -G Ninja >"$logs/unit-configure.log" 2>&1 ||
  { cat "$logs/unit-configure.log"; false; }; then
  if cmake --build build/native -- -j2; then
    run_logged "$logs/unit.log" 1800 ctest --test-dir build/native --timeout 120 --no-tests=error --output-on-failure
    rc=$?
    line=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$logs/unit.log" | tail -1)
    # ctest counts a skipped test (GTEST_SKIP) among those that did not fail.
    skipped=$(grep -cE '\*\*\*Skipped' "$logs/unit.log")
    if [ -n "$line" ]; then
      read -r failed _ _ _ _ count <<<"$line"
      record_counts "unit tests" $((count - failed - skipped)) "$failed" "$skipped"
    else
      record "unit tests" 0 1 0 "(ctest $(limit_note "$rc" 1800) and gave no summary)"
    fi
  else
    record "unit tests" 0 1 0 "(build failed)"
  fi
else
  record "unit tests" 0 1 0 "(configure failed)"
fi

banner "build: scripts/build.sh"
record_step "build i686" scripts/build.sh i686
record_step "build x86_64" scripts/build.sh x86_64

banner "PE check of the product"
run_logged "$logs/pe.log" 300 /usr/bin/python3 tests/pe/check_pe.py
record_summary "PE check" "$logs/pe.log" $? 300 check_pe.py

# wine_suite STAGE ARCH PREFIX LOG TIMEOUT [ARGS...]: the integration tests of
# build/ARCH, against that build's program and stand-in runtime, under Wine of
# that architecture (i686: 32-bit Wine through QEMU) in the fresh prefix
# build/PREFIX. The library of the other build is the "other architecture" one.
# TIMEOUT bounds the tests; the prefix's making has a bound of its own.
wine_suite() {
  local stage=$1 arch=$2 log=$logs/$4 limit=$5
  local tests=build/$arch/tests/wine/wine_tests.exe other=i686
  export MIREL_WINEPREFIX=$root/build/$3
  shift 5
  [ "$arch" = i686 ] && other=x86_64
  if [ ! -f "$tests" ]; then
    record "$stage" 0 1 0 "($tests was not built)"
    return
  fi
  export MIREL_ROOT=$root MIREL_WINE_ARCH=$arch
  export MIREL_TIME_SCALE=$([ "$arch" = i686 ] && echo 6 || echo 1)  # the tests' waits: emulation is 5-7x slower
  # shellcheck source=SCRIPTDIR/wine-env.sh
  source scripts/wine-env.sh
  our_prefixes+=("$WINEPREFIX")
  "$WINESERVER" -k 2>/dev/null || true  # a server left by an earlier run
  rm -rf "$WINEPREFIX"
  # Each stage starts on a display of its own, as a developer's single run
  # does: nothing one stage left on the display meets the next.
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
  if ! xvfb_start_free "$logs/xvfb-$arch.log"; then
    record "$stage" 0 1 0 "(no display)"
    return
  fi
  echo "display $DISPLAY"
  echo "fresh Wine prefix $WINEPREFIX ($arch)"
  local began=$SECONDS
  if ! timeout --kill-after=10 600 bash -c 'source scripts/wine-env.sh && wine_prefix_ready'; then
    record "$stage" 0 1 0 "(the Wine prefix was not made: see the stage's output)"
    "$WINESERVER" -k 2>/dev/null || true
    return
  fi
  echo "prefix ready in $((SECONDS - began)) s"
  export MIREL_RUNTIME_DIR MIREL_OTHER_ARCH_LIBCEF GTEST_COLOR=no
  MIREL_RUNTIME_DIR=$(windows_path "build/$arch/runtime")
  MIREL_OTHER_ARCH_LIBCEF=$(windows_path "build/$other/runtime/libcef.dll")
  local rc
  run_logged "$log" "$limit" "${WINE_ARCH[@]}" "$tests" "$@"
  rc=$?
  record_gtest "$stage" "$log" "$rc" "$limit" "in $((SECONDS - began)) s"
  "$WINESERVER" -k 2>/dev/null || true
}

# record_gtest STAGE LOG RC LIMIT NOTE: the count of a GoogleTest run. Its
# summary ("[  PASSED  ] N tests.", "[  FAILED  ] N tests, listed below:",
# "[  SKIPPED ] N tests, listed below:") counts; without it (a hang, a crash)
# each test's own result line counts, and one failure more.
record_gtest() {
  local stage=$1 log=$2 rc=$3 limit=$4 note=$5 passed failed skipped
  summary_count() { grep -E "^\[  $1 *\] [0-9]+ tests?[.,]" "$log" | tail -1 | grep -Eo '[0-9]+' | head -1; }
  # Wine's console ends its lines with CR LF.
  result_count() { tr -d '\r' <"$log" | grep -cE "^\[ *$1 *\] [^ ]+.* \([0-9]+ ms\)\$"; }
  passed=$(summary_count PASSED)
  if [ -z "$passed" ]; then
    # Wine's own complaint (a program it could not start, say) names the cause.
    local said
    said=$(tr -d '\r' <"$log" | grep -m1 -E '^wine: ')
    record "$stage" "$(result_count OK)" $(($(result_count FAILED) + 1)) "$(result_count SKIPPED)" \
      "(wine_tests.exe $(limit_note "$rc" "$limit") without its summary, $note${said:+; $said})"
    return
  fi
  failed=$(summary_count FAILED)
  skipped=$(summary_count SKIPPED)
  failed=${failed:-0} skipped=${skipped:-0}
  if ((passed + failed + skipped == 0)); then
    record "$stage" 0 1 0 "(no test ran: does --gtest_filter match any test?, $note)"
  elif [ "$rc" != 0 ] && [ "$failed" = 0 ]; then
    record "$stage" "$passed" 1 "$skipped" "(wine_tests.exe $(limit_note "$rc" "$limit"), $note)"
  else
    record_counts "$stage" "$passed" "$failed" "$skipped" "$note"
  fi
}

banner "printer: CUPS and its PDF printer"
record_step printer printer_ready

banner "integration tests under Wine"
wine_suite "Wine tests" x86_64 wineprefix-test wine.log 900 "$@"
banner "integration tests of the product under 32-bit Wine"
wine_suite "Wine tests i686" i686 wineprefix-i686-test wine-i686.log 2400 "$@"

banner "packages: MSI and zip"
# After the Wine tests: it reuses their display, with a Wine prefix of its own.
if [ -f build/i686/runtime/Mirel_Relatorios.exe ] && [ -f build/x86_64/runtime/Mirel_Relatorios.exe ]; then
  # 64-bit Wine, whichever Wine the stage before used.
  MIREL_WINE_ARCH=x86_64 run_logged "$logs/package.log" 1200 tests/package/package_test.sh
  record_summary packages "$logs/package.log" $? 1200 package_test.sh
else
  record "packages" 0 1 0 "(the builds are missing)"
fi

banner "summary"
printf '%s\n' "${summary[@]}"
echo "logs in $logs"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" = 0 ]
