#!/usr/bin/env python3
"""Writes OUTPUT.sum beside a precompiled header that was just made: a digest of the compile
command and of every file the compiler read for it (its dependency file), with the paths of this
checkout and of its build folder left out, so the same sources give the same digest in any
checkout. Usage: pch-digest.py SOURCE_DIR COMPILER ARGS... (the command that made the header)."""
import hashlib
import os
import shlex
import sys

source_dir = os.path.realpath(sys.argv[1])
command = sys.argv[2:]
build_dir = os.path.realpath(os.getcwd())


def argument_after(flag):
    for i, arg in enumerate(command[:-1]):
        if arg == flag:
            return command[i + 1]
    sys.exit(f'pch-digest: no {flag} in the command')


def neutral(text):
    # The build folder may lie inside the checkout: take the longer path out first.
    for path, mark in sorted(((build_dir, '<build>'), (source_dir, '<source>')), key=lambda p: -len(p[0])):
        text = text.replace(path, mark)
    return text


output = argument_after('-o')
depfile = argument_after('-MF')
with open(depfile) as f:
    # "target: dep dep \" lines; a space inside a path is written "\ ".
    text = f.read().replace('\\\n', ' ')
paths = shlex.split(text.split(':', 1)[1].replace('\\ ', '\0'))
digest = hashlib.sha256()
digest.update(neutral(' '.join(command)).encode())
for path in sorted(set(p.replace('\0', ' ') for p in paths)):
    real = os.path.realpath(path)
    digest.update(b'\0' + neutral(real).encode() + b'\0')
    with open(real, 'rb') as f:
        digest.update(hashlib.sha256(f.read()).digest())
with open(output + '.sum', 'w') as f:
    f.write(digest.hexdigest() + '\n')
