#!/usr/bin/env bash
# Runs a command in which 32-bit x86 Linux programs (32-bit Wine, and through
# it the i686 build of the program) run under QEMU user mode:
#   scripts/i686-run.sh /usr/lib/wine/wine build/i686/runtime/Mirel_Relatorios.exe
# This machine cannot execute 32-bit x86 code itself. The command runs in a
# private user and mount namespace whose own binfmt_misc sends every i386 ELF
# program to the qemu-i386 that scripts/setup.sh unpacked into build/qemu/
# (flag F: the interpreter is opened now, so it works for every process the
# command starts, Wine's services included). Nothing changes outside.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qemu=$root/build/qemu/qemu-i386
[ -x "$qemu" ] || { echo "i686-run: $qemu is missing (scripts/setup.sh fetches it)" >&2; exit 1; }
(($#)) || { echo "usage: scripts/i686-run.sh COMMAND [ARGS...]" >&2; exit 2; }

# The i386 ELF header (32-bit, little-endian, executable or shared object,
# machine 3), as binfmt_misc matches it.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# --kill-child: the command ends when this script is stopped (e.g. by timeout).
# shellcheck disable=SC2016  # the inner shell expands its own arguments
exec unshare --user --map-root-user --mount --fork --kill-child -- bash -euc '
  binfmt=/proc/sys/fs/binfmt_misc
  mount -t binfmt_misc binfmt_misc "$binfmt"
  printf ":qemu-i386:M::%s:%s:%s:F" "$1" "$2" "$3" >"$binfmt/register"
  shift 3
  exec "$@"
' i686-run "$magic" "$mask" "$qemu" "$@"
