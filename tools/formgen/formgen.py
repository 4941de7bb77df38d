#!/usr/bin/python3
"""Writes form files from the layouts in layouts.py.

    formgen.py samples [--out DIR] [--registry FILE] [--check]
        the sample forms of the bundled installation (default DIR: dist/Form) and, for a layout
        that asks for one, its encoded copy; --check writes nothing and fails when a file differs
        from what would be written.
    formgen.py bench --count N --out FILE [--registry FILE]
        one form of N controls for the form-open bench.
    formgen.py bench --from-ui FORM.ui --out FILE [--registry FILE]
        the same layout as a Qt Designer form (the Qt peer of the bench), in our format.

Files are written the way the form saves itself: UTF-16LE with a byte-order mark, the XML
declaration, tab indents and CR LF line ends. An encoded copy is "OrvexXML", two zero bytes, and
the same bytes compressed by bzip2 at block size 1 less the stream's first 10 bytes (which the
reader puts back). Element names come from the control registry (by ProgID) when one is found:
--registry, else the file that dist/config.xml names as "File"/"Fennick"; else from controls.py.
"""

import argparse
import bz2
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from controls import KINDS, LEADING
import layouts

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
MAGIC = b"OrvexXML"
BZ_HEAD = b"BZh1" + bytes.fromhex("314159265359")


# ---- element names ---------------------------------------------------------------------------

def config_value(config, namespace, key):
    root = ET.parse(config).getroot()
    for ns in root.iter("NameSpace"):
        if ns.get("Name") != namespace:
            continue
        for value in ns.iter("Value"):
            if value.get("Key") == key and value.text:
                return value.text.strip()
    return ""


def find_registry(explicit):
    if explicit:
        return Path(explicit)
    config = REPO / "dist" / "config.xml"
    name = config_value(config, "File", "Fennick") if config.exists() else ""
    if not name:
        return None
    name = name.replace("\\", "/")
    for base in (config.parent, config.parent / "Bin"):
        if (base / name).exists():
            return base / name
    return None


def element_names(registry):
    """ProgID -> element name: the registry's entries, then the kinds table for the rest."""
    names = {}
    if registry:
        for group in ET.parse(registry).getroot():
            for entry in group:
                if isinstance(entry.tag, str) and entry.get("ProgID"):
                    names.setdefault(entry.get("ProgID"), entry.tag)
    for kind in KINDS.values():
        names.setdefault(kind.progid, kind.element)
    return names


# ---- writing ---------------------------------------------------------------------------------

def escape(text):
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
    return text.replace("\t", "&#9;").replace("\r", "&#13;").replace("\n", "&#10;")


def start_tag(element, values):
    ordered = [k for k in LEADING if k in values] + [k for k in values if k not in LEADING]
    return "<" + element + "".join(f' {k}="{escape(values[k])}"' for k in ordered) + ">\r\n"


def rect_values(name, rect):
    left, top, width, height = rect
    return {"Name": name, "Left": str(left), "Top": str(top), "Width": str(width), "Height": str(height)}


class Writer:
    def __init__(self, names):
        self.names = names
        self.lines = []

    def put(self, text, indent):
        self.lines.append("\t" * indent + text)

    def controls(self, panes, indent):
        # The pane lines end in a bare LF, as the form's own writer ends them; the pane's
        # attributes follow its name after one blank, each with a blank of its own.
        self.put("<controls>\r\n", indent)
        for pane in panes:
            attributes = "".join(f' {k}="{escape(v)}"' for k, v in pane.attrs.items())
            self.put(f"<{pane.name} {attributes}>\n", indent + 1)
            for child in pane.children:
                self.control(child, indent + 2)
            self.put(f"</{pane.name}>\n", indent + 1)
        self.put("</controls>\r\n", indent)

    def control(self, control, indent):
        kind = KINDS[control.kind]
        element = self.names[kind.progid]
        values = rect_values(control.name, control.rect)
        values.update(kind.defaults)
        values.update(control.props)
        self.put(start_tag(element, values), indent)
        panes = control.panes or ([layouts.Pane("self", control.children)] if control.children else [])
        if panes:
            if not kind.container:
                raise SystemExit(f"{control.name}: a {control.kind} holds no controls")
            self.controls(panes, indent + 1)
        if control.binds:
            # As the bindable control writes its bindings: a bare LF ends each bind line.
            self.put("<binds>\r\n", indent + 1)
            for key, value in control.binds.items():
                self.put(f'<bind key="{escape(key)}" value="{escape(value)}" />\n', indent + 2)
            self.put("</binds>\r\n", indent + 1)
        for outer, entries in control.lists.items():
            # As the sub-form writes its list: one entry element per line.
            self.put(f"<{outer}>\r\n", indent + 1)
            for entry, text in entries:
                self.put(f"<{entry}>{escape(text)}</{entry}>\r\n", indent + 2)
            self.put(f"</{outer}>\r\n", indent + 1)
        self.put(f"</{element}>\r\n", indent)

    def form(self, form, script):
        self.put('<?xml version="1.0" encoding="UTF-16"?>\r\n', 0)
        values = rect_values(form.name, (0, 0) + form.size)
        values.update(form.props)
        self.put(start_tag("Form", values), 0)
        if form.controls:
            self.controls([layouts.Pane("self", form.controls)], 1)
        self.put("<script>\r\n", 1)
        self.put("<![CDATA[" + script.replace("]]>", "]]]]><![CDATA[>") + "]]>\r\n", 0)
        self.put("</script>\r\n", 1)
        if form.linked:
            self.put("<linked>" + ",".join(form.linked) + "</linked>\r\n", 1)
        self.put("</Form>\r\n", 0)
        return "".join(self.lines)


def script_text(form, names):
    if not form.script:
        return form.script_code
    text = (HERE / "scripts" / form.script).read_text(encoding="utf-8")
    # $element(ProgID) stands for the element name of that control in this installation.
    text = re.sub(r"\$element\(([^)]+)\)", lambda m: names[m.group(1)], text)
    return text.rstrip()


def plain_bytes(form, names):
    return b"\xff\xfe" + Writer(names).form(form, script_text(form, names)).encode("utf-16-le")


def encoded_bytes(plain):
    stream = bz2.compress(plain, 1)
    if not stream.startswith(BZ_HEAD):
        raise SystemExit("bzip2 stream does not start with the block-size-1 header")
    return MAGIC + b"\0\0" + stream[len(BZ_HEAD):]


def sample_files(names):
    files = {}
    for form in layouts.SAMPLES:
        plain = plain_bytes(form, names)
        files[form.file or form.name + ".xml"] = plain
        if form.encoded_copy:
            files[form.encoded_copy] = encoded_bytes(plain)
    return files


# ---- commands --------------------------------------------------------------------------------

def samples(args):
    out = Path(args.out) if args.out else REPO / "dist" / "Form"
    files = sample_files(element_names(find_registry(args.registry)))
    if args.check:
        stale = [n for n, data in files.items() if not (out / n).exists() or (out / n).read_bytes() != data]
        for name in stale:
            print(f"formgen: {out / name} differs from what the generator writes", file=sys.stderr)
        return 1 if stale else 0
    out.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        (out / name).write_bytes(data)
        print(f"formgen: wrote {out / name}")
    return 0


def bench(args):
    names = element_names(find_registry(args.registry))
    out = Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    form = layouts.qt_ui_form(Path(args.from_ui)) if args.from_ui else layouts.bench_form(args.count)
    out.write_bytes(plain_bytes(form, names))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    s = commands.add_parser("samples")
    s.add_argument("--out")
    s.add_argument("--registry")
    s.add_argument("--check", action="store_true")
    b = commands.add_parser("bench")
    source = b.add_mutually_exclusive_group(required=True)
    source.add_argument("--count", type=int)
    source.add_argument("--from-ui", help="a Qt Designer form of the peer bench, written in our format")
    b.add_argument("--out", required=True)
    b.add_argument("--registry")
    args = parser.parse_args()
    return samples(args) if args.command == "samples" else bench(args)


if __name__ == "__main__":
    sys.exit(main())
