#!/usr/bin/python3
"""The variable-length integers of WOFF 2.0, as fontTools reads and writes them.

  woff2_varints.py 255 FILE      FILE holds 255UInt16 encodings back to back;
                                 prints each decoded value on its own line.
  woff2_varints.py base128 FILE  FILE holds decimal numbers, one per line;
                                 prints fontTools' UIntBase128 bytes of each in
                                 hexadecimal, one per line.
"""
import sys

from fontTools.ttLib import woff2

mode, path = sys.argv[1], sys.argv[2]
out = []
if mode == '255':
    with open(path, 'rb') as f:
        data = f.read()
    # fontTools hands back the rest of the buffer after each value; feeding it one
    # encoding at a time keeps the walk linear over 65 536 values.
    pos = 0
    while pos < len(data):
        size = 3 if data[pos] == 253 else 2 if data[pos] in (254, 255) else 1
        value, rest = woff2.unpack255UShort(data[pos:pos + size])
        if rest:
            sys.exit('trailing bytes after value at %d' % pos)
        out.append(str(value))
        pos += size
elif mode == 'base128':
    with open(path) as f:
        for line in f:
            if line.strip():
                out.append(woff2.packBase128(int(line)).hex())
else:
    sys.exit('unknown mode ' + mode)
sys.stdout.write('\n'.join(out) + '\n')
