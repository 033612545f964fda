#!/usr/bin/env python3
"""Writes the hand-made audio inputs of the fuzz corpus and regressions (needs sox).

Each output starts with one byte that picks the dropped file's name ending, as the audio fuzz target
reads it: 0 wav, 1 aif, 2 aiff, 3 flac, 4 mp3, 5 ogg, 6 aifc.

    tests/fuzz/make_audio_inputs.py [OUTPUT_ROOT]     (default: tests/fuzz)
"""
import os
import struct
import subprocess
import sys
import tempfile

WAV, MP3, OGG, AIFC = 0, 4, 5, 6


def sox_ogg(folder, name, rate, channels, *effects):
    path = os.path.join(folder, name)
    subprocess.run(["sox", "-R", "-n", "-r", rate, "-c", channels, path, *effects], check=True)
    with open(path, "rb") as f:
        return f.read()


def sox_file(folder, name, options, effects):
    """A file sox writes from nothing (-n) with these output options and effects."""
    path = os.path.join(folder, name)
    subprocess.run(["sox", "-R", "-n", *options, path, *effects], check=True)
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


def page(serial, sequence, laces, body, flags=0, granule=-1):
    head = b"OggS\0" + bytes([flags]) + struct.pack("<qII", granule, serial, sequence) + b"\0\0\0\0"
    data = bytearray(head + bytes([len(laces)]) + bytes(laces) + body)
    data[22:26] = struct.pack("<I", ogg_crc(data))
    return bytes(data)


def renumbered(data, serial, first_sequence):
    """The pages of `serial` from the first given on, numbered again from `first_sequence`."""
    data = bytearray(data)
    seq = first_sequence
    for pos, _, _ in pages(data):
        if struct.unpack("<I", data[pos + 14:pos + 18])[0] == serial:
            data[pos + 18:pos + 22] = struct.pack("<I", seq)
            seq += 1
    return fix_crcs(bytes(data))


def split_after_page(ogg, n):
    """The stream's bytes up to and after its n-th page, with that page's serial and sequence."""
    p = pages(ogg)
    pos, head, body = p[n - 1]
    cut = pos + head + body
    serial, sequence = struct.unpack("<II", ogg[pos + 14:pos + 22])
    return ogg[:cut], ogg[cut:], serial, sequence


def with_empty_pages_of_another_stream(ogg, count):
    """Empty pages of a stream that never began, after the stream's headers."""
    head, tail, _, _ = split_after_page(ogg, 2)
    return head + b"".join(page(0x5EED, i, [], b"") for i in range(count)) + tail


def with_one_byte_packets(ogg, pages_of_them, byte):
    """Pages of 255 one-byte packets of the stream's own, after its fourth page."""
    head, tail, serial, sequence = split_after_page(ogg, 2)
    extra = b"".join(page(serial, sequence + 1 + i, [1] * 255, bytes([byte]) * 255) for i in range(pages_of_them))
    return head + renumbered(extra + tail, serial, sequence + 1)


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        self.bits += [(value >> i) & 1 for i in range(n)]

    def bytes(self):
        return from_bits(self.bits)


def one_entry_codebook_stream(length):
    """One channel; two codebooks, the first a classbook of one entry with a codeword of `length`
    bits; floor 1 without partitions; a residue without stages; 100 audio packets of silence."""
    w = BitWriter()
    for c in b"\x05vorbis":
        w.put(c, 8)
    w.put(1, 8)
    for v, n in [(0x564342, 24), (1, 16), (1, 24), (0, 1), (0, 1), (length - 1, 5), (0, 4),
                 (0x564342, 24), (1, 16), (2, 24), (0, 1), (0, 1), (0, 5), (0, 5),
                 (1, 4), (0, 32), (0, 32), (0, 4), (0, 1), (0, 1), (0, 1),
                 (0, 6), (0, 16), (0, 6), (1, 16), (0, 5), (0, 2), (4, 4),
                 (0, 6), (0, 16), (0, 24), (0, 24), (0, 24), (0, 6), (0, 8), (0, 3), (0, 1),
                 (0, 6), (0, 16), (0, 1), (0, 1), (0, 2), (0, 8), (0, 8), (0, 8),
                 (0, 6), (0, 1), (0, 16), (0, 16), (0, 8), (1, 1)]:
        w.put(v, n)
    setup = w.bytes()
    ident = b"\x01vorbis" + struct.pack("<IBIiii", 0, 1, 44100, 0, 0, 0) + bytes([0xB8, 1])
    comment = b"\x03vorbis" + struct.pack("<II", 0, 0) + b"\x01"
    serial = 0x1E
    out = page(serial, 0, [len(ident)], ident, flags=2, granule=0)
    out += page(serial, 1, [len(comment), len(setup)], comment + setup, granule=0)
    out += page(serial, 2, [1] * 100, bytes(100), flags=4, granule=100 * 32)
    return out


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


def riff(chunks, form=b"RIFF"):
    return form + struct.pack("<I", len(chunks) + 4) + b"WAVE" + chunks


def poison_fmt():
    """The format chunk the framework's WAV reader divided by: rate 0xFFFFFFFF, 65 bits."""
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, 0xFFFFFFFF, 0x80000000, 9, 65))


def rf64_ds64_disagrees_with_data_field():
    """ds64 says the data chunk holds 2 bytes; the chunk's own field says 0x7ffffff0. A walk that
    follows ds64 finds a second format chunk behind the 2 bytes."""
    fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8))
    tail = fmt + b"data" + struct.pack("<I", 0x7FFFFFF0) + b"\1\2" + poison_fmt() + chunk(b"data", bytes(4))
    ds64 = chunk(b"ds64", struct.pack("<QQQI", 4 + 36 + len(tail), 2, 1, 0))
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + tail


def rf64_ds64_leads_to_ogg(ogg):
    """As above, but behind the 2 bytes that ds64 gives the data chunk lies a format chunk naming
    Ogg Vorbis (0x674f) and a data chunk holding an Ogg stream."""
    fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8))
    ogg_fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 0x674F, 2, 44100, 16000, 4, 16))
    tail = fmt + b"data" + struct.pack("<I", 0x7FFFFFF0) + b"\1\2" + ogg_fmt + chunk(b"data", ogg)
    ds64 = chunk(b"ds64", struct.pack("<QQQI", 4 + 36 + len(tail), 2, 1, 0))
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + tail


def as_rf64(wav):
    """A plain WAV (fmt, then data) as RF64: ds64 first, the 32-bit sizes left to it."""
    assert wav[:4] == b"RIFF"
    body = wav[12:]
    data_at = body.index(b"data")
    data_size = struct.unpack("<I", body[data_at + 4:data_at + 8])[0]
    body = body[:data_at + 4] + struct.pack("<I", 0xFFFFFFFF) + body[data_at + 8:]
    ds64 = chunk(b"ds64", struct.pack("<QQQI", 4 + 36 + len(body), data_size, data_size, 0))
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + body


def wav_tag(wav, tag, payload):
    """The WAV's format chunk with another format tag and `payload` as its data."""
    fmt_at = wav.index(b"fmt ") + 8
    fmt = wav[fmt_at:fmt_at + 16]
    return riff(chunk(b"fmt ", struct.pack("<H", tag) + fmt[2:]) + chunk(b"data", payload))


def wav_second_fmt_after_junk(wav):
    fmt_at = wav.index(b"fmt ")
    data_at = wav.index(b"data")
    return riff(wav[fmt_at:data_at] + chunk(b"JUNK", b"jj") * 1000 + poison_fmt() + wav[data_at:])


def wav_chunk_past_end(wav):
    fmt_at = wav.index(b"fmt ")
    data_at = wav.index(b"data")
    junk = b"JUNK" + struct.pack("<I", 0x7FFFFF00) + b"jjjj"
    return riff(wav[fmt_at:data_at] + junk + wav[data_at:])


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__))
    corpus = os.path.join(root, "corpus", "audio")
    regressions = os.path.join(root, "regressions", "audio")
    with tempfile.TemporaryDirectory() as tmp:
        stereo = sox_ogg(tmp, "stereo.ogg", "44100", "2", "synth", "0.25", "sine", "1000")
        # A chain's links have their own serial numbers (sox -R gives every file the same one).
        mono = with_serial(sox_ogg(tmp, "mono.ogg", "22050", "1", "synth", "0.5", "sine", "500"), 0x5EC0)
        wav8k = sox_file(tmp, "mono.wav", ["-r", "8000", "-c", "1", "-b", "16"], ["synth", "1.03", "pinknoise", "vol", "0.5"])
        seed_wav = open(os.path.join(corpus, "seed-wav"), "rb").read()[1:]
        seed_mp3 = open(os.path.join(corpus, "seed-mp3"), "rb").read()[1:]
        tree = codebook_tree_incomplete(stereo)
        outputs = {
            os.path.join(corpus, "seed-rf64"): bytes([WAV]) + as_rf64(seed_wav),
            os.path.join(corpus, "seed-wav-float64"): bytes([WAV]) + sox_file(
                tmp, "f64.wav", ["-r", "8000", "-c", "1", "-e", "floating-point", "-b", "64"], ["synth", "1.03", "sine", "440"]),
            os.path.join(corpus, "seed-wav-extensible"): bytes([WAV]) + sox_file(
                tmp, "ext.wav", ["-r", "8000", "-c", "3", "-b", "8"], ["synth", "1.03", "sine", "440"]),
            os.path.join(corpus, "seed-aifc"): bytes([AIFC]) + sox_file(
                tmp, "seed.aifc", ["-r", "8000", "-c", "1", "-b", "16"], ["synth", "1.03", "sine", "440"]),
            os.path.join(regressions, "rf64-ds64-disagrees-with-data-field"): bytes([WAV]) + rf64_ds64_disagrees_with_data_field(),
            os.path.join(regressions, "rf64-ds64-leads-to-ogg-codebook-tree-incomplete"): bytes([WAV]) + rf64_ds64_leads_to_ogg(tree),
            os.path.join(regressions, "wav-ogg-tag-codebook-tree-incomplete"): bytes([WAV]) + wav_tag(wav8k, 0x674F, tree),
            os.path.join(regressions, "wav-ogg-tag-chained-channels-differ"): bytes([WAV]) + wav_tag(wav8k, 0x674F, stereo + mono),
            os.path.join(regressions, "wav-mp3-tag"): bytes([WAV]) + wav_tag(wav8k, 0x55, seed_mp3),
            os.path.join(regressions, "wav-second-fmt-after-junk"): bytes([WAV]) + wav_second_fmt_after_junk(wav8k),
            os.path.join(regressions, "wav-chunk-past-end"): bytes([WAV]) + wav_chunk_past_end(wav8k),
            os.path.join(regressions, "ogg-empty-pages-of-another-stream"): bytes([OGG]) + with_empty_pages_of_another_stream(stereo, 200),
            os.path.join(regressions, "ogg-one-byte-packets-not-audio"): bytes([OGG]) + with_one_byte_packets(stereo, 10, 1),
            os.path.join(regressions, "ogg-one-byte-packets-of-silence"): bytes([OGG]) + with_one_byte_packets(stereo, 10, 0),
            os.path.join(regressions, "ogg-one-entry-codebook-length-1"): bytes([OGG]) + one_entry_codebook_stream(1),
            os.path.join(regressions, "ogg-one-entry-codebook-length-3"): bytes([OGG]) + one_entry_codebook_stream(3),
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
