#!/usr/bin/python3
"""Reads a project file (.qzp) with zlib and struct alone and prints what it holds
as JSON, or exits non-zero naming the first thing that breaks the format.

  project_check.py FILE

Checks: the header (magic, signature, format version, 1 to 12 blocks), the
directory (blocks contiguous after it, in order), every compressed block's
chunk table (a power-of-two chunk size as the compressed size chooses it,
each chunk number once, the final chunk stored last and holding the rest),
the CRC-32 of every block's data, the INI texts of "META" and "XPRT"
(UTF-16LE with a byte-order mark and CR LF line ends) and the "PSET" block
(version 1, the sections GUID, METR, GRID, ANCH in that order, each parsed).
"""
import json
import struct
import sys
import zlib

COMPRESSED_TAGS = {b'META', b'GLYF', b'LUTL', b'FONT'}


def fail(message):
    sys.exit('project_check: ' + message)


def chunk_size_for(size):
    for limit, chunk in ((10240, 1024), (51200, 2048), (102400, 8192), (1024000, 32768)):
        if size < limit:
            return chunk
    return 524288


def unpack_compressed(tag, block):
    count, chunk = struct.unpack_from('<II', block, 0)
    if chunk == 0 or chunk & (chunk - 1):
        fail('%s: chunk size %d is no power of 2' % (tag, chunk))
    table = struct.unpack_from('<%dI' % count, block, 8)
    if sorted(table) != list(range(count)):
        fail('%s: chunk table is no permutation: %r' % (tag, table[:20]))
    if table[-1] != count - 1:
        fail('%s: the final chunk is not stored last' % tag)
    body = block[8 + 4 * count:]
    compressed_size = len(body)
    if chunk_size_for(compressed_size) != chunk:
        fail('%s: chunk size %d for %d compressed bytes' % (tag, chunk, compressed_size))
    if count != (compressed_size + chunk - 1) // chunk:
        fail('%s: %d chunks for %d bytes of %d' % (tag, count, compressed_size, chunk))
    pieces = [None] * count
    for position, number in enumerate(table):
        pieces[number] = body[position * chunk:(position + 1) * chunk]
    data = zlib.decompress(b''.join(pieces))
    return {'chunks': count, 'chunkSize': chunk, 'order': list(table)}, data


def ini_text(tag, data):
    if not data.startswith(b'\xff\xfe'):
        fail('%s: no UTF-16LE byte-order mark' % tag)
    text = data[2:].decode('utf-16-le')
    if text and not text.endswith('\r\n'):
        fail('%s: the last line has no CR LF' % tag)
    if '\n' in text.replace('\r\n', ''):
        fail('%s: a line ends without CR' % tag)
    sections, current = {}, None
    for line in text.split('\r\n')[:-1]:
        if line.startswith('[') and line.endswith(']'):
            current = sections.setdefault(line[1:-1], {})
        elif '=' in line and current is not None:
            key, value = line.split('=', 1)
            current[key] = value
    return sections


def guid_section(data):
    version, show, snap, lock, style, color = struct.unpack_from('<BBBBBI', data, 0)
    pos = 9
    result = {'version': version, 'show': show, 'snap': snap, 'lock': lock, 'style': style, 'color': color}
    for kind in ('horizontal', 'vertical'):
        (count,) = struct.unpack_from('>H', data, pos)
        pos += 2
        result[kind] = list(struct.unpack_from('<%dd' % count, data, pos))
        pos += 8 * count
    (count,) = struct.unpack_from('>H', data, pos)
    pos += 2
    diagonal = []
    for _ in range(count):
        values = struct.unpack_from('<5d', data, pos)
        (kind,) = struct.unpack_from('>I', data, pos + 40)
        diagonal.append(list(values) + [kind])
        pos += 44
    result['diagonal'] = diagonal
    if pos != len(data):
        fail('GUID: %d bytes left over' % (len(data) - pos))
    return result


def settings(data):
    version, count = struct.unpack_from('<II', data, 0)
    if version != 1 or count != 4:
        fail('PSET: version %d with %d sections' % (version, count))
    pos, sections = 8, {}
    for _ in range(count):
        tag = data[pos:pos + 4].decode('ascii')
        (size,) = struct.unpack_from('<I', data, pos + 4)
        body = data[pos + 8:pos + 8 + size]
        if len(body) != size:
            fail('PSET: section %s runs past the block' % tag)
        pos += 8 + size
        if tag == 'GUID':
            sections[tag] = guid_section(body)
        elif tag == 'METR':
            fields = struct.unpack('<iBHIiB', body)
            sections[tag] = dict(zip(('version', 'visible', 'lines', 'lineColor', 'lineStyle', 'locked'), fields))
        elif tag == 'GRID':
            fields = struct.unpack('<iBIIiiBB', body)
            sections[tag] = dict(zip(('version', 'visible', 'lineStyle', 'lineColor', 'minGridUnits',
                                      'minGridPixel', 'snapToGrid', 'slanted'), fields))
        elif tag == 'ANCH':
            fields = struct.unpack('<iIBB', body)
            sections[tag] = dict(zip(('version', 'color', 'locked', 'visible'), fields))
        else:
            fail('PSET: unknown section %r' % tag)
    if list(sections) != ['GUID', 'METR', 'GRID', 'ANCH']:
        fail('PSET: sections in the order %r' % list(sections))
    if pos != len(data):
        fail('PSET: %d bytes left over' % (len(data) - pos))
    return sections


def main(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'\x89QZP' or data[4:8] != b'\r\n\x1a\n':
        fail('no project file header')
    writer_major, writer_minor, major, minor, count = struct.unpack_from('<HHHHI', data, 8)
    if not 1 <= count <= 12:
        fail('%d blocks' % count)
    result = {'writer': [writer_major, writer_minor], 'format': [major, minor], 'blocks': []}
    expected_offset = 20 + 17 * count
    for index in range(count):
        tag, crc, flags, size, offset = struct.unpack_from('<4sIBII', data, 20 + 17 * index)
        name = tag.decode('ascii')
        if offset != expected_offset:
            fail('%s: offset %d where %d was expected' % (name, offset, expected_offset))
        expected_offset += size
        block = data[offset:offset + size]
        if len(block) != size:
            fail('%s: runs past the end of the file' % name)
        entry = {'tag': name, 'flags': flags, 'size': size, 'offset': offset, 'crc': crc}
        if flags & 1:
            if tag not in COMPRESSED_TAGS:
                fail('%s: compressed, which its tag never is' % name)
            chunks, block_data = unpack_compressed(name, block)
            entry.update(chunks)
        else:
            if tag in COMPRESSED_TAGS:
                fail('%s: stored plain' % name)
            block_data = block
        if zlib.crc32(block_data) & 0xFFFFFFFF != crc:
            fail('%s: CRC-32 %08x, the data gives %08x' % (name, crc, zlib.crc32(block_data) & 0xFFFFFFFF))
        entry['dataSize'] = len(block_data)
        if name in ('META', 'XPRT'):
            entry['ini'] = ini_text(name, block_data)
        elif name == 'PSET':
            entry['settings'] = settings(block_data)
        result['blocks'].append(entry)
    if expected_offset != len(data):
        fail('%d bytes after the last block' % (len(data) - expected_offset))
    json.dump(result, sys.stdout, indent=1)
    sys.stdout.write('\n')


main(sys.argv[1])
