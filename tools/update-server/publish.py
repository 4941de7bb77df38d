#!/usr/bin/python3
"""Publishes a folder as an update server's content: the files, and the version table that lists them.

    publish.py SOURCE SERVER [--compress GLOB]... [--skip GLOB]... [--version-file NAME]

Every file below SOURCE is copied to the same place below SERVER; files whose path (relative,
"/"-separated) matches a --compress pattern are stored bzip2-compressed under their name with ".bz"
added. SERVER/<version file> (default MainVerTbl.xml) gets one MAINVER element per file: NAME (as
stored), PATH (the folder, "" at the top) and the CRC-32 of the file as installed, in upper-case
hexadecimal without leading zeros. Paths matching a --skip pattern are left out. SERVER is emptied
first when it holds an earlier publication (or nothing).

The CRC is Python's zlib.crc32 and the compression Python's bz2: independent of the updater's own.
Standard output: one line per file published, then the table's path.
"""

import argparse
import bz2
import fnmatch
import os
import shutil
import sys
import zlib
from xml.sax.saxutils import quoteattr

MARKER = ".published"


def matches(relative, patterns):
    return any(fnmatch.fnmatch(relative, p) or relative.startswith(p.rstrip("/") + "/") for p in patterns)


def crc_text(data):
    return "%X" % (zlib.crc32(data) & 0xFFFFFFFF)


def empty_server(server):
    if os.path.isdir(server):
        names = os.listdir(server)
        if names and MARKER not in names:
            sys.exit("publish: %s holds files of something else; give an empty folder" % server)
        shutil.rmtree(server)
    os.makedirs(server)
    open(os.path.join(server, MARKER), "w").close()


def publish(source, server, compress, skip, version_file):
    empty_server(server)
    entries = []
    for folder, dirs, files in os.walk(source):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, source).replace(os.sep, "/")
            if matches(relative, skip) or os.path.islink(full):
                continue
            with open(full, "rb") as f:
                data = f.read()
            path = os.path.dirname(relative)
            stored = name
            if matches(relative, compress):
                stored += ".bz"
            target = os.path.join(server, path, stored)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(bz2.compress(data) if stored != name else data)
            entries.append((stored, path, crc_text(data)))
            print("%s/%s %s" % (path, stored, entries[-1][2]))
    table = os.path.join(server, version_file)
    with open(table, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<MAINVERTBL>\n')
        for stored, path, crc in entries:
            f.write("  <MAINVER NAME=%s PATH=%s RERUN=\"0\">%s</MAINVER>\n" % (quoteattr(stored), quoteattr(path), crc))
        f.write("</MAINVERTBL>\n")
    print(table)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("source")
    p.add_argument("server")
    p.add_argument("--compress", action="append", default=[], metavar="GLOB")
    p.add_argument("--skip", action="append", default=[], metavar="GLOB")
    p.add_argument("--version-file", default="MainVerTbl.xml")
    args = p.parse_args(argv)
    if not os.path.isdir(args.source):
        sys.exit("publish: %s is no folder" % args.source)
    publish(args.source, args.server, args.compress, args.skip, args.version_file)
    return 0


if __name__ == "__main__":
    sys.exit(main())
