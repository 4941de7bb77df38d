#!/usr/bin/env python3
"""Sums clang's -ftime-trace files of a build folder: the headers that cost the most parsing over
the whole build (each header's time includes what it includes), the templates instantiated most
expensively, and the front end against the back end. Usage: build-cost-traces.py BUILD_DIR"""
import collections
import json
import os
import sys

build = sys.argv[1]
headers = collections.Counter()
header_count = collections.Counter()
templates = collections.Counter()
totals = collections.Counter()
units = []
for folder, _, files in os.walk(build):
    for name in files:
        if not name.endswith(('.cpp.json', '.c.json')):
            continue
        try:
            events = json.load(open(os.path.join(folder, name)))['traceEvents']
        except (ValueError, KeyError, OSError):
            continue
        unit_total = 0
        for e in events:
            n, d = e.get('name', ''), e.get('dur', 0)
            if n == 'Source':
                path = os.path.normpath(e['args']['detail'])
                headers[path] += d
                header_count[path] += 1
            elif n in ('InstantiateClass', 'InstantiateFunction'):
                templates[e['args']['detail'][:120]] += d
            elif n.startswith('Total '):
                totals[n] += d
            if n == 'Total ExecuteCompiler':
                unit_total = d
        units.append((unit_total, os.path.join(folder, name)))

def show(title, counter, extra=None, most=30):
    print(title)
    for key, us in counter.most_common(most):
        more = f'  x{extra[key]}' if extra else ''
        print(f'{us / 1e6:9.1f}  {key}{more}')

print(f'{len(units)} translation units')
for key in ('Total ExecuteCompiler', 'Total Frontend', 'Total Source', 'Total Backend',
            'Total InstantiateFunction', 'Total InstantiateClass', 'Total CodeGen Function'):
    print(f'{totals[key] / 1e6:9.1f} s  {key[6:]}')
show('headers (s, summed over every unit that includes them, and how often):', headers, header_count)
show('templates (s):', templates, most=20)
print('heaviest units (s):')
for us, path in sorted(units, reverse=True)[:20]:
    print(f'{us / 1e6:9.1f}  {os.path.relpath(path, build)}')
