#!/usr/bin/python3
"""Prints what a Windows shortcut (.lnk) points at, one "key=value" a line:
target (the local path of its link information), workdir, icon, arguments.

Usage: lnk_info.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The optional strings, in the order the file holds them, with their flags.
STRINGS = [("name", 0x4), ("relative", 0x8), ("workdir", 0x10), ("arguments", 0x20), ("icon", 0x40)]


def c_string(data, at):
    return data[at:data.index(b"\0", at)].decode("cp1252")


def main():
    data = open(sys.argv[1], "rb").read()
    header_size, = struct.unpack_from("<I", data, 0)
    flags, = struct.unpack_from("<I", data, 0x14)
    at = header_size
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, at)
        at += 2 + size
    if flags & HAS_LINK_INFO:
        info_size, _, info_flags, _, base_offset = struct.unpack_from("<5I", data, at)
        suffix_offset, = struct.unpack_from("<I", data, at + 24)
        if info_flags & 1:
            print("target=" + c_string(data, at + base_offset) + c_string(data, at + suffix_offset))
        at += info_size
    for key, bit in STRINGS:
        if flags & bit:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at:at + count * width]
            at += count * width
            print(key + "=" + raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0 "))


if __name__ == "__main__":
    main()
