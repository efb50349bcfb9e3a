#!/usr/bin/env python3
"""Reads a call trace of call_trace_driver and says, per command, how many of the program's
source files its calls entered and how many returns went back into a file already visited
(a return from a function of one file into its caller in another)."""
import collections
import os
import subprocess
import sys


def main():
    exe, trace, source = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
    segments = collections.OrderedDict()
    name = None
    offsets = set()
    with open(trace) as f:
        for line in f:
            kind, value = line.split(maxsplit=1)
            value = value.strip()
            if kind == 'M':
                name = value
                segments[name] = []
            else:
                segments[name].append((kind, value))
                offsets.add(value)
    order = sorted(offsets)
    out = subprocess.run(['addr2line', '-e', exe] + ['0x' + o for o in order],
                         capture_output=True, text=True, check=True).stdout.splitlines()
    files = {}
    for offset, where in zip(order, out):
        path = os.path.realpath(where.rsplit(':', 1)[0]) if where.startswith('/') else ''
        # The program's own sources: not the driver, not what moc generated in a build folder.
        inside = (path.startswith(source + os.sep) and '/bench/call_trace/' not in path
                  and '_autogen' + os.sep not in path)
        files[offset] = os.path.relpath(path, source) if inside else None
    for name, events in segments.items():
        stack, entered, returns = [], [], 0
        for kind, offset in events:
            if kind == 'E':
                stack.append(files[offset])
                if files[offset] and files[offset] not in entered:
                    entered.append(files[offset])
            elif stack:
                callee = stack.pop()
                caller = next((f for f in reversed(stack) if f), None)
                if callee and caller and caller != callee:
                    returns += 1
        folders = sorted({os.path.dirname(f) for f in entered})
        print(f'{name}: {len(entered)} files in {len(folders)} folders, '
              f'{returns} returns into a file already visited')
        if os.environ.get('CALL_TRACE_FILES'):
            for f in entered:
                print('   ', f)


if __name__ == '__main__':
    main()
