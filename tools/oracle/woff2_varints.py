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
    while data:
        value, data = woff2.unpack255UShort(data)
        out.append(str(value))
elif mode == 'base128':
    with open(path) as f:
        for line in f:
            if line.strip():
                out.append(woff2.packBase128(int(line)).hex())
else:
    sys.exit('unknown mode ' + mode)
sys.stdout.write('\n'.join(out) + '\n')
