#!/usr/bin/env python3
"""Writes the hand-made audio inputs of the fuzz corpus and regressions (needs sox).

Each output starts with one byte that picks the dropped file's name ending, as the audio fuzz target
reads it: 0 wav, 1 aif, 2 aiff, 3 flac, 4 mp3, 5 ogg.

    tests/fuzz/make_audio_inputs.py [OUTPUT_ROOT]     (default: tests/fuzz)
"""
import os
import struct
import subprocess
import sys
import tempfile

WAV, OGG = 0, 5


def sox_ogg(folder, name, rate, channels, *effects):
    path = os.path.join(folder, name)
    subprocess.run(["sox", "-R", "-n", "-r", rate, "-c", channels, path, *effects], check=True)
    with open(path, "rb") as f:
        return f.read()


# --- Ogg pages --------------------------------------------------------------------------------

def crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


CRC = crc_table()


def ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC[((crc >> 24) & 0xFF) ^ b]
    return crc


def pages(data):
    """(offset, header length, body length) of each page."""
    out, pos = [], 0
    while pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        segs = data[pos + 26]
        lacing = data[pos + 27:pos + 27 + segs]
        out.append((pos, 27 + segs, sum(lacing)))
        pos += 27 + segs + sum(lacing)
    return out


def fix_crcs(data):
    data = bytearray(data)
    for pos, head, body in pages(data):
        data[pos + 22:pos + 26] = b"\0\0\0\0"
        data[pos + 22:pos + 26] = struct.pack("<I", ogg_crc(data[pos:pos + head + body]))
    return bytes(data)


def with_serial(data, serial):
    data = bytearray(data)
    for pos, _, _ in pages(data):
        data[pos + 14:pos + 18] = struct.pack("<I", serial)
    return fix_crcs(bytes(data))


def packet_map(data, count):
    """File offsets of every byte of the first `count` packets of the first stream."""
    packets, current = [], []
    for pos, head, body in pages(data):
        segs = data[pos + 26]
        at = pos + head
        for lace in data[pos + 27:pos + 27 + segs]:
            current.extend(range(at, at + lace))
            at += lace
            if lace < 255:
                packets.append(current)
                current = []
                if len(packets) == count:
                    return packets
    return packets


# --- Vorbis setup header (bits packed from the least significant end) -------------------------

class Bits:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def read_at(self, pos, n):
        self.pos = pos
        return self.read(n)

    def read(self, n):
        v = 0
        for i in range(n):
            byte = self.data[(self.pos + i) >> 3]
            v |= ((byte >> ((self.pos + i) & 7)) & 1) << i
        self.pos += n
        return v


def ilog(v):
    return v.bit_length()


def lookup1_values(entries, dims):
    r = 0
    while (r + 1) ** dims <= entries:
        r += 1
    return r


def parse_setup(packet, channels):
    """Bit offsets of each codebook's dimension field with its lookup type, and each residue's
    classbook."""
    b = Bits(packet)
    assert bytes(packet[:7]) == b"\x05vorbis"
    b.pos = 56
    books = []
    for _ in range(b.read(8) + 1):
        assert b.read(24) == 0x564342
        dim_at = b.pos
        dims, entries = b.read(16), b.read(24)
        lengths_at = b.pos
        if b.read(1):  # ordered
            current = 0
            b.read(5)
            while current < entries:
                current += b.read(ilog(entries - current))
        else:
            sparse = b.read(1)
            for _ in range(entries):
                if not sparse or b.read(1):
                    b.read(5)
        lengths_end = b.pos
        lookup = b.read(4)
        if lookup:
            b.read(32), b.read(32)
            bits = b.read(4) + 1
            b.read(1)
            values = lookup1_values(entries, dims) if lookup == 1 else entries * dims
            b.pos += bits * values
        books.append(dict(dim_at=dim_at, lookup=lookup, dims=dims, entries=entries, lengths=(lengths_at, lengths_end)))
    for _ in range(b.read(6) + 1):
        b.read(16)
    for _ in range(b.read(6) + 1):
        assert b.read(16) == 1, "only floor 1 is parsed here"
        classes = [b.read(4) for _ in range(b.read(5))]
        dims = []
        for _ in range(max(classes) + 1 if classes else 0):
            dims.append(b.read(3) + 1)
            sub = b.read(2)
            if sub:
                b.read(8)
            for _ in range(1 << sub):
                b.read(8)
        b.read(2)
        rangebits = b.read(4)
        b.pos += rangebits * sum(dims[c] for c in classes)
    residues = []
    for _ in range(b.read(6) + 1):
        b.read(16)
        b.read(24), b.read(24), b.read(24)
        classifications = b.read(6) + 1
        residues.append(b.read(8))
        cascades = []
        for _ in range(classifications):
            low = b.read(3)
            cascades.append(low | (b.read(5) << 3 if b.read(1) else 0))
        for c in cascades:
            b.pos += 8 * bin(c).count("1")
    return books, residues


def set_bits(data, bit_pos, n, value):
    for i in range(n):
        byte, bit = (bit_pos + i) >> 3, (bit_pos + i) & 7
        data[byte] = (data[byte] & ~(1 << bit)) | (((value >> i) & 1) << bit)


def to_bits(data):
    return [(byte >> i) & 1 for byte in data for i in range(8)]


def from_bits(bits):
    bits = bits + [0] * (-len(bits) % 8)
    return bytes(sum(bits[i + k] << k for k in range(8)) for i in range(0, len(bits), 8))


def relay_headers(ogg, setup):
    """The stream with its setup packet replaced; the comment and setup packets share the second
    page, as sox writes them."""
    data = bytes(ogg)
    (p0, h0, b0), (p1, h1, b1) = pages(data)[:2]
    lacing = list(data[p1 + 27:p1 + h1])
    comment_segments = 0
    size = 0
    for lace in lacing:  # the first packet on the page is the comment
        comment_segments += 1
        size += lace
        if lace < 255:
            break
    comment = data[p1 + h1:p1 + h1 + size]
    new_lacing = lacing[:comment_segments] + [255] * (len(setup) // 255) + [len(setup) % 255]
    assert len(new_lacing) < 256
    head = bytearray(data[p1:p1 + 27])
    head[26] = len(new_lacing)
    page = bytes(head) + bytes(new_lacing) + comment + setup
    return fix_crcs(data[:p1] + page + data[p1 + h1 + b1:])


def codebook_tree_incomplete(ogg):
    """One codeword of the first codebook gets one bit longer, so its code no longer fills the
    tree: libvorbis refuses the book when it sets up decoding, and decodes with it zeroed (of
    dimension 0) when asked again."""
    data = bytearray(ogg)
    ident, _, setup_offsets = packet_map(data, 3)
    setup = bytearray(data[i] for i in setup_offsets)
    books, residues = parse_setup(setup, data[ident[11]])
    bits = Bits(setup)
    bits.pos = books[0]["lengths"][0]
    assert bits.read(2) == 0, "the first codebook must list every length, unordered"
    first = bits.pos
    set_bits(setup, first, 5, Bits(setup).read_at(first, 5) + 1)
    for i, at in enumerate(setup_offsets):
        data[at] = setup[i]
    return fix_crcs(bytes(data))


def classbook_dimension_zero(ogg):
    """The first residue's classbook (a codebook without values) gets dimension 0."""
    data = bytearray(ogg)
    ident, _, setup_offsets = packet_map(data, 3)
    setup = bytearray(data[i] for i in setup_offsets)
    books, residues = parse_setup(setup, data[ident[11]])
    book = books[residues[0]]
    assert book["lookup"] == 0, "the classbook must have no values, or the header would change length"
    set_bits(setup, book["dim_at"], 16, 0)
    for i, at in enumerate(setup_offsets):
        data[at] = setup[i]
    return fix_crcs(bytes(data))


def interleaved(first, second):
    """Two streams in one link: both first pages, then the other pages taken in turn."""
    a = [first[p:p + h + b] for p, h, b in pages(first)]
    b = [second[p:p + h + b] for p, h, b in pages(second)]
    out = [a[0], b[0]]
    for i in range(1, max(len(a), len(b))):
        out += ([a[i]] if i < len(a) else []) + ([b[i]] if i < len(b) else [])
    return b"".join(out)


# --- WAV ----------------------------------------------------------------------------------------

def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def wav_rate_all_ones():
    """108 bytes: a 0xFFFFFFFF sample rate and 72 bits per sample."""
    fmt = struct.pack("<HHIIHH", 1, 1, 0xFFFFFFFF, 0x80000000, 9, 72)
    data = chunk(b"data", bytes(range(64)))
    body = b"WAVE" + chunk(b"fmt ", fmt) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_first_chunk_not_ascii():
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8)
    body = b"WAVE" + chunk(b"\xff\xfe\xa0\x80", b"xyz!") + chunk(b"fmt ", fmt) + chunk(b"data", bytes(range(256)) * 33)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__))
    corpus = os.path.join(root, "corpus", "audio")
    regressions = os.path.join(root, "regressions", "audio")
    with tempfile.TemporaryDirectory() as tmp:
        stereo = sox_ogg(tmp, "stereo.ogg", "44100", "2", "synth", "0.25", "sine", "1000")
        # A chain's links have their own serial numbers (sox -R gives every file the same one).
        mono = with_serial(sox_ogg(tmp, "mono.ogg", "22050", "1", "synth", "0.5", "sine", "500"), 0x5EC0)
        outputs = {
            os.path.join(corpus, "seed-ogg-chained"): bytes([OGG]) + stereo + mono,
            os.path.join(regressions, "ogg-chained-channels-differ"): bytes([OGG]) + stereo + mono,
            os.path.join(regressions, "ogg-codebook-tree-incomplete"): bytes([OGG]) + codebook_tree_incomplete(stereo),
            os.path.join(regressions, "ogg-classbook-dimension-zero"): bytes([OGG]) + classbook_dimension_zero(stereo),
            os.path.join(regressions, "ogg-two-streams-interleaved"): bytes([OGG]) + interleaved(stereo, mono),
            os.path.join(regressions, "ogg-after-id3-tag"): bytes([OGG]) + b"ID3\x04\0\0\0\0\x02\0" + bytes(256) + stereo,
            os.path.join(regressions, "ogg-then-junk"): bytes([OGG]) + stereo + bytes(4096) + b"OggS" * 256,
            os.path.join(regressions, "wav-rate-all-ones"): bytes([WAV]) + wav_rate_all_ones(),
            os.path.join(regressions, "wav-first-chunk-not-ascii"): bytes([WAV]) + wav_first_chunk_not_ascii(),
        }
    for path, data in outputs.items():
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")


if __name__ == "__main__":
    main()
