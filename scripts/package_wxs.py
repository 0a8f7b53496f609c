#!/usr/bin/python3
"""Writes the installer description (WiX source, read by wixl) of a staged
program folder: every file of the folder into Mirel_Relatorios\\ under the
architecture's program-files folder, a Start-menu shortcut, the entry in
Programs and Features and a fixed upgrade code (a later version replaces this
one).

Paths in the description are relative to the current folder, from which
wixl must then be run.

Usage: package_wxs.py --arch i686|x86_64 --version 1.0.0.0 --icon ICO STAGE_DIR > product.wxs
"""
import argparse
import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

PRODUCT = "MIREL Relatórios"
MANUFACTURER = "MIREL"
EXECUTABLE = "Mirel_Relatorios.exe"
# One product line per architecture: each keeps its upgrade code for good.
UPGRADE_CODES = {
    "i686": "9F5C2A61-3B7E-4C1D-9A53-6E0B8D21F4A7",
    "x86_64": "2D8E4B93-71A6-4F0C-B8E2-5C39A1D07E6B",
}


def component_guid(upgrade_code, relative):
    """The same file keeps the same component identity in every build."""
    return str(uuid.uuid5(uuid.UUID(upgrade_code), relative.lower())).upper()


def files_by_folder(stage):
    """{relative folder: [file names]}, sorted, the program's folder first."""
    tree = {}
    for folder, dirs, files in os.walk(stage):
        dirs.sort()
        relative = os.path.relpath(folder, stage)
        tree["" if relative == "." else relative] = sorted(files)
    return tree


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--arch", choices=UPGRADE_CODES, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("stage")
    args = parser.parse_args()
    upgrade = UPGRADE_CODES[args.arch]
    win64 = args.arch == "x86_64"
    program_files = "ProgramFiles64Folder" if win64 else "ProgramFilesFolder"
    a = quoteattr
    bits = ' Win64="yes"' if win64 else ""
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="utf-8"?>')
    w('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    w(f'<Product Id="*" Name={a(PRODUCT)} Language="1033" Codepage="1252" Version={a(args.version)}'
      f' Manufacturer={a(MANUFACTURER)} UpgradeCode="{{{upgrade}}}">')
    w(f'<Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" SummaryCodepage="1252"'
      f' Description={a(PRODUCT + " " + args.version)} Manufacturer={a(MANUFACTURER)}/>')
    w(f'<MajorUpgrade DowngradeErrorMessage={a("A newer version of " + PRODUCT + " is already installed.")}/>')
    w('<Media Id="1" Cabinet="program.cab" EmbedCab="yes"/>')
    w(f'<Icon Id="MAINICON.ico" SourceFile={a(os.path.relpath(args.icon))}/>')
    w('<Property Id="ARPPRODUCTICON" Value="MAINICON.ico"/>')
    w('<Property Id="ARPNOMODIFY" Value="1"/>')
    w('<Directory Id="TARGETDIR" Name="SourceDir">')
    w(f'<Directory Id="{program_files}">')
    w('<Directory Id="INSTALLDIR" Name="Mirel_Relatorios">')
    components = []
    tree = files_by_folder(args.stage)
    for index, (folder, names) in enumerate(tree.items()):
        if folder:
            w(f'<Directory Id="Folder{index}" Name={a(os.path.basename(folder))}>')
        for name in names:
            relative = os.path.join(folder, name)
            number = len(components)
            components.append(f"File{number}")
            w(f'<Component Id="File{number}" Guid="{{{component_guid(upgrade, relative)}}}"{bits}>')
            w(f'<File Id="File{number}" Name={a(name)} Source={a(os.path.relpath(os.path.join(args.stage, relative)))}'
              ' KeyPath="yes"/>')
            if relative == EXECUTABLE:
                # Started in its own folder: the program looks for the runtime's
                # files in its current directory.
                w(f'<Shortcut Id="StartMenuShortcut" Directory="ProgramMenuFolder" Name={a(PRODUCT)}'
                  f' Target="[INSTALLDIR]{EXECUTABLE}" WorkingDirectory="INSTALLDIR" Icon="MAINICON.ico"/>')
            w('</Component>')
        if folder:
            w('</Directory>')
    w('</Directory>')
    w('</Directory>')
    w('<Directory Id="ProgramMenuFolder"/>')
    w('</Directory>')
    w('<Feature Id="Program" Level="1">')
    for component in components:
        w(f'<ComponentRef Id="{component}"/>')
    w('</Feature>')
    w('</Product>')
    w('</Wix>')
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
