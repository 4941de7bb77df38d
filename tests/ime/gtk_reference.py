#!/usr/bin/python3
"""The GTK side of the input-method test: the same fields as ime_probe, typed into through GTK's
own input-method module, writing the same state file after every change.
    gtk_reference.py STATE_FILE
"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

STATE = sys.argv[1]
NAMES = ["first", "second", "password"]
counts = {"f5": 0, "enter": 0}

window = Gtk.Window(title="GTK IME reference")
window.move(40, 40)
window.set_default_size(420, 160)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=10)
box.set_border_width(10)
window.add(box)
entries = {}
for name in NAMES:
    entry = Gtk.Entry()
    entry.set_visibility(name != "password")
    box.pack_start(entry, False, False, 0)
    entries[name] = entry


def caret():
    """The focused entry in window coordinates: the candidate list belongs below it."""
    focus = window.get_focus()
    if not isinstance(focus, Gtk.Entry):
        return None
    x, y = focus.translate_coordinates(window, 0, 0)
    return x, y, focus.get_allocation().height


written = [None]


def write(*_):
    lines = [f"{n}={entries[n].get_text()}" for n in NAMES]
    lines += [f"f5={counts['f5']}", f"enter={counts['enter']}"]
    c = caret()
    if c:
        lines.append("caret=%d,%d,%d" % c)
        lines.append("cursor=%d" % window.get_focus().get_position())
    state = "\n".join(lines) + "\n"
    if state != written[0]:
        with open(STATE + ".part", "w", encoding="utf-8") as out:
            out.write(state)
        os.replace(STATE + ".part", STATE)
        written[0] = state
    return False


def on_key(_widget, event):
    if event.keyval == Gdk.KEY_F5:
        counts["f5"] += 1
        GLib.idle_add(write)
    return False


def on_activate(_entry):
    counts["enter"] += 1
    write()


window.connect("key-press-event", on_key)
window.connect("destroy", Gtk.main_quit)
for e in entries.values():
    e.connect("changed", write)
    e.connect("activate", on_activate)
    e.connect("notify::has-focus", write)
    e.connect("notify::cursor-position", write)
window.show_all()
entries["first"].grab_focus()
GLib.idle_add(write)
Gtk.main()
