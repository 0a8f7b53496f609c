#!/usr/bin/python3
"""Checks the product's executable file: what Windows and the user see of it
before it runs (machine, subsystem, header flags, stack reserve, size,
imported DLLs) and its resources (manifest, version, icon, form description).

Usage: /usr/bin/python3 tests/pe/check_pe.py [path/to/Mirel_Relatorios.exe]
Default: build/i686/runtime/Mirel_Relatorios.exe of this clone.
Prints one line per check and a last line "N passed, N failed"; the exit code
is 1 when a check failed.
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_EXE = os.path.join(ROOT, "build", "i686", "runtime", "Mirel_Relatorios.exe")

IMAGE_FILE_MACHINE_I386 = 0x014C
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020
RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_MANIFEST = 3, 10, 14, 24
VFT_APP = 1
# Every thread started from the executable gets this reserve; the main
# thread's work runs on a fiber of its own with a larger stack.
STACK_RESERVE = 0x80000
SIZE_LIMIT = 1024 * 1024

# DLLs of Windows itself. Anything else (the compiler's runtime DLLs, or the
# browser runtime, which is loaded at run time from the program's folder)
# must not be a load-time import.
WINDOWS_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "uxtheme.dll",
    "shcore.dll", "ole32.dll", "oleaut32.dll", "version.dll", "advapi32.dll",
    "shell32.dll", "shlwapi.dll", "comdlg32.dll", "msvcrt.dll", "ucrtbase.dll",
    "winspool.drv", "imm32.dll", "dwmapi.dll", "ws2_32.dll", "winmm.dll",
    "ntdll.dll", "bcrypt.dll", "crypt32.dll", "psapi.dll", "msimg32.dll",
}

# What Windows 7 SP1 lacks: the program must start there far enough to say
# which Windows it needs, so it imports none of these (it looks them up at
# run time instead). DLLs that Windows 7 SP1 does not have; every
# api-ms-win-* name is refused too, by its prefix (its loader resolves few).
NEWER_WINDOWS_DLLS = {
    "shcore.dll", "ucrtbase.dll", "combase.dll", "dcomp.dll", "d3d12.dll",
    "windows.storage.dll", "coremessaging.dll", "vcruntime140.dll", "msvcp140.dll",
}
# Functions of Windows 8 and later in DLLs that Windows 7 SP1 has.
NEWER_WINDOWS_FUNCTIONS = {
    "user32.dll": {
        "GetDpiForWindow", "GetDpiForSystem", "GetSystemDpiForProcess", "GetSystemMetricsForDpi",
        "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi", "EnableNonClientDpiScaling",
        "SetProcessDpiAwarenessContext", "GetThreadDpiAwarenessContext",
        "SetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext",
        "GetAwarenessFromDpiAwarenessContext", "AreDpiAwarenessContextsEqual",
        "IsValidDpiAwarenessContext", "LogicalToPhysicalPointForPerMonitorDPI",
        "PhysicalToLogicalPointForPerMonitorDPI", "GetDisplayAutoRotationPreferences",
        "SetDisplayAutoRotationPreferences", "EnableMouseInPointer", "GetPointerType",
        "GetPointerInfo", "GetPointerFrameInfo", "GetPointerPenInfo", "GetPointerTouchInfo",
        "InitializeTouchInjection", "InjectTouchInput", "GetCurrentInputMessageSource",
        "SetDialogControlDpiChangeBehavior", "SetDialogDpiChangeBehavior",
    },
    "kernel32.dll": {
        "GetSystemTimePreciseAsFileTime", "CreateFile2", "CopyFile2", "GetCurrentThreadStackLimits",
        "SetThreadDescription", "GetThreadDescription", "PrefetchVirtualMemory",
        "WaitOnAddress", "WakeByAddressSingle", "WakeByAddressAll",
        "InitializeSynchronizationBarrier", "EnterSynchronizationBarrier",
        "DeleteSynchronizationBarrier", "GetOverlappedResultEx", "SetProcessMitigationPolicy",
        "GetProcessMitigationPolicy", "SetThreadInformation", "GetThreadInformation",
        "SetProcessInformation", "GetProcessInformation", "GetFirmwareType",
        "GetCurrentPackageId", "GetCurrentPackageFullName", "GetPackageFamilyName",
        "MapViewOfFileFromApp", "VirtualAlloc2", "DiscardVirtualMemory", "OfferVirtualMemory",
        "ReclaimVirtualMemory", "IsWow64Process2", "GetSystemCpuSetInformation",
        "GetThreadSelectedCpuSets", "SetThreadSelectedCpuSets",
        # Windows 7 has these only with a later update (KB2533623), not with SP1.
        "SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory",
    },
    "uxtheme.dll": {"OpenThemeDataForDpi"},
}


def newer_windows_imports(pe):
    """The imports (DLL, or DLL!function) that Windows 7 SP1 lacks."""
    found = []
    for attr in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, attr, []):
            dll = entry.dll.decode("ascii", "replace").lower()
            if dll in NEWER_WINDOWS_DLLS or dll.startswith("api-ms-win-"):
                found.append(dll)
                continue
            for imp in entry.imports:
                name = imp.name.decode("ascii", "replace") if imp.name else ""
                if name in NEWER_WINDOWS_FUNCTIONS.get(dll, ()):
                    found.append(dll + "!" + name)
    return sorted(set(found))


MANIFEST_NS = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
}
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10",
}
COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "*",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}
VERSION_STRINGS = {
    "FileDescription": "Mirel_Relatorios",
    "FileVersion": "1.0.0.0",
    "ProgramID": "br.com.mirel.Mirel_Relatorios",
    "ProductName": "Mirel_Relatorios",
    "ProductVersion": "1.0.0.0",
}
ICON_SIZES = (16, 24, 32, 48, 256)


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print("PASS", name)
        else:
            self.failed += 1
            print("FAIL", name + (": " + detail if detail else ""))
        return ok


# ---- reading resources --------------------------------------------------------

def resource_dir(pe, type_id):
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            return entry.directory
    return None


def entry_key(entry):
    return str(entry.name) if entry.name is not None else entry.id


def resource_data(pe, type_id, key):
    """The bytes of the first language of resource (type_id, key), or None."""
    directory = resource_dir(pe, type_id)
    if directory is None:
        return None
    for entry in directory.entries:
        if entry_key(entry) == key:
            lang = entry.directory.entries[0]
            return pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
    return None


# ---- the checks ----------------------------------------------------------------

def check_headers(pe, r):
    machine = pe.FILE_HEADER.Machine
    r.check("machine is i386 (0x014C)", machine == IMAGE_FILE_MACHINE_I386, "0x%04X" % machine)
    subsystem = pe.OPTIONAL_HEADER.Subsystem
    r.check("subsystem is Windows GUI", subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI, str(subsystem))
    r.check("large-address-aware flag set",
            pe.FILE_HEADER.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE != 0,
            "characteristics 0x%04X" % pe.FILE_HEADER.Characteristics)
    reserve = pe.OPTIONAL_HEADER.SizeOfStackReserve
    r.check("stack reserve 0x%X" % STACK_RESERVE, reserve == STACK_RESERVE, "0x%X" % reserve)


def check_size(path, r):
    size = os.path.getsize(path)
    print("size %d bytes (%.0f KiB)" % (size, size / 1024.0))
    r.check("executable under 1 MiB", size < SIZE_LIMIT, "%d bytes" % size)


def check_imports(pe, r):
    names = []
    for attr in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        names += [e.dll.decode("ascii", "replace").lower() for e in getattr(pe, attr, [])]
    foreign = sorted(n for n in set(names)
                     if n not in WINDOWS_DLLS and not n.startswith("api-ms-win-"))
    r.check("imports only Windows DLLs (statically linked, libcef.dll loaded at run time)",
            names and not foreign, "foreign: " + ", ".join(foreign) if names else "no imports")
    newer = newer_windows_imports(pe)
    r.check("imports nothing that Windows 7 SP1 lacks (it can start there and name the Windows it needs)",
            not newer, "newer: " + ", ".join(newer))


def check_manifest(pe, r):
    data = resource_data(pe, RT_MANIFEST, 1)
    if not r.check("manifest is resource type 24, id 1", data is not None):
        return
    try:
        root = ET.fromstring(data)
    except ET.ParseError as e:
        r.check("manifest is well-formed XML", False, str(e))
        return
    ns = MANIFEST_NS

    dpi = root.find("v3:application/v3:windowsSettings/ws:dpiAware", ns)
    r.check('manifest: dpiAware "True/PM"', dpi is not None and (dpi.text or "").strip() == "True/PM",
            repr(None if dpi is None else dpi.text))

    deps = root.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
    cc = [d.attrib for d in deps if d.get("name") == COMMON_CONTROLS["name"]]
    ok = len(cc) == 1 and all(cc[0].get(k, "").lower() == v.lower()
                              for k, v in COMMON_CONTROLS.items())
    r.check("manifest: dependency on Common-Controls 6.0.0.0 (win32, *, *, 6595b64144ccf1df)",
            ok, repr(cc))

    level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
    attrs = {} if level is None else level.attrib
    r.check('manifest: requestedExecutionLevel "asInvoker", uiAccess "false"',
            attrs.get("level") == "asInvoker" and attrs.get("uiAccess") == "false", repr(attrs))

    ids = {e.get("Id", "").lower()
           for e in root.findall("compat:compatibility/compat:application/compat:supportedOS", ns)}
    r.check("manifest: supportedOS of Vista, 7, 8, 8.1 and 10", ids == set(SUPPORTED_OS),
            "missing %s, extra %s" % (sorted(SUPPORTED_OS[i] for i in set(SUPPORTED_OS) - ids),
                                      sorted(ids - set(SUPPORTED_OS))))


def version_tables(pe):
    """{lang-codepage: {key: value}} of StringFileInfo, and the Translation pairs."""
    tables, translations = {}, []
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            if entry.Key == b"StringFileInfo":
                for st in entry.StringTable:
                    tables[st.LangID.decode().upper()] = {
                        k.decode(): v.decode() for k, v in st.entries.items()}
            elif entry.Key == b"VarFileInfo":
                for var in entry.Var:
                    value = var.entry.get(b"Translation")
                    if value:
                        translations += [tuple(int(x, 16) for x in value.split())]
    return tables, translations


def check_version(pe, r):
    if not r.check("version resource present", hasattr(pe, "VS_FIXEDFILEINFO")):
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    r.check("file version 1.0.0.0", (fixed.FileVersionMS, fixed.FileVersionLS) == (0x00010000, 0),
            "0x%08X 0x%08X" % (fixed.FileVersionMS, fixed.FileVersionLS))
    r.check("product version 1.0.0.0",
            (fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x00010000, 0),
            "0x%08X 0x%08X" % (fixed.ProductVersionMS, fixed.ProductVersionLS))
    r.check("file type application (VFT_APP)", fixed.FileType == VFT_APP, str(fixed.FileType))

    tables, translations = version_tables(pe)
    r.check('one string table, "040904E4"', list(tables) == ["040904E4"], repr(list(tables)))
    strings = tables.get("040904E4", {})
    for key, want in VERSION_STRINGS.items():
        got = strings.get(key)
        r.check('version string %s "%s"' % (key, want), got == want, repr(got))
    program_id = strings.get("ProgramID", "")
    r.check("ProgramID is a dotted reverse-domain name ending in Mirel_Relatorios",
            program_id.endswith(".Mirel_Relatorios") and program_id.count(".") >= 2, repr(program_id))
    r.check("translation U.S. English, code page 1252", translations == [(0x0409, 1252)],
            repr(translations))


def check_dib(r, size, data):
    name = "icon %dx%d: 32-bit DIB with alpha and AND mask" % (size, size)
    if len(data) < 40:
        return r.check(name, False, "%d bytes" % len(data))
    hsize, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data)
    mask_stride = (size + 31) // 32 * 4
    expected = 40 + size * size * 4 + mask_stride * size
    if (hsize, width, height, planes, bits, compression) != (40, size, 2 * size, 1, 32, 0):
        return r.check(name, False, "header %r" % ((hsize, width, height, planes, bits, compression),))
    if len(data) != expected:
        return r.check(name, False, "%d bytes, expected %d (colour + mask)" % (len(data), expected))
    alphas = set(data[40 + 3:40 + size * size * 4:4])
    return r.check(name, 0 in alphas and 255 in alphas, "alpha values %r" % sorted(alphas)[:8])


def check_png(r, size, data):
    name = "icon %dx%d: PNG, 8 bits per channel RGBA" % (size, size)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return r.check(name, False, "not a PNG")
    width, height, depth, colour_type = struct.unpack_from(">IIBB", data, 16)
    return r.check(name, (width, height, depth, colour_type) == (size, size, 8, 6),
                   repr((width, height, depth, colour_type)))


def check_icon(pe, r):
    group = resource_data(pe, RT_GROUP_ICON, "MAINICON")
    if not r.check('icon group "MAINICON" present', group is not None):
        return
    _, kind, count = struct.unpack_from("<HHH", group)
    entries = []
    for i in range(count):
        w, h, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        entries.append((w or 256, h or 256, bits, icon_id))
    sizes = sorted(e[0] for e in entries)
    r.check("MAINICON holds five images of 16, 24, 32, 48 and 256 pixels",
            kind == 1 and sizes == list(ICON_SIZES) and all(w == h for w, h, _, _ in entries),
            repr(entries))
    for w, h, bits, icon_id in sorted(entries):
        data = resource_data(pe, RT_ICON, icon_id)
        if data is None:
            r.check("icon %dx%d image present" % (w, h), False, "RT_ICON %d missing" % icon_id)
        elif w == 256:
            check_png(r, w, data)
        else:
            check_dib(r, w, data)


def check_form(pe, r):
    data = resource_data(pe, RT_RCDATA, "TFORM1")
    if not r.check('form description "TFORM1" (RCDATA) present', bool(data),
                   "missing" if data is None else "empty"):
        return
    source = os.path.join(ROOT, "src", "app", "uPrincipal.form")
    if os.path.isfile(source):
        with open(source, "rb") as f:
            r.check("TFORM1 is the current src/app/uPrincipal.form", data == f.read(),
                    "the executable is older than the form description")


def main(argv):
    path = argv[0] if argv else DEFAULT_EXE
    r = Report()
    print("checking", path)
    if r.check("executable exists", os.path.isfile(path), path):
        try:
            pe = pefile.PE(path)
        except pefile.PEFormatError as e:
            r.check("is a PE file", False, str(e))
        else:
            check_headers(pe, r)
            check_size(path, r)
            check_imports(pe, r)
            check_manifest(pe, r)
            check_version(pe, r)
            check_icon(pe, r)
            check_form(pe, r)
    print("%d passed, %d failed" % (r.passed, r.failed))
    return 1 if r.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
