#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into OUT/<target>/.

The seeds start each target at inputs the program takes: the patch files of
tests/fixtures, their five messages as replies in each transfer state, a
KESTRO.CFG with every key, wave-name files with every kind of line end, and
driver events of every kind. Deterministic: run it again, get the same files.

  make_seeds.py OUT
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")


def put(out, target, name, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


def messages(syx):
    """The data-set messages of a patch file, split at their end bytes."""
    out, start = [], 0
    for i, b in enumerate(syx):
        if b == 0xF7:
            out.append(syx[start:i + 1])
            start = i + 1
    return out


def midi_file(msgs):
    """A format-1 MIDI file of one track: each message split into an F0 event
    and an F7 event, a note in running status between them."""
    track = b"\x00\x90\x3c\x40"
    for m in msgs:
        rest = m[9:]
        track += b"\x00\xf0\x08" + m[1:9] + b"\x01\x3c\x00\x00\xf7"
        track += (bytes([0x80 | len(rest) >> 7]) if len(rest) > 127 else b"") + bytes([len(rest) & 0x7F])
        track += rest
    track += b"\x00\xff\x2f\x00"
    head = b"MThd\x00\x00\x00\x06\x00\x01\x00\x01\x01\xe0"
    return head + b"MTrk" + len(track).to_bytes(4, "big") + track


def main():
    out = sys.argv[1]
    patches = sorted(f for f in os.listdir(FIXTURES) if f.endswith(".syx"))
    for name in patches:
        syx = open(os.path.join(FIXTURES, name), "rb").read()
        put(out, "syx_reader", name, syx)
        put(out, "sound_reader", name, syx)
        put(out, "sound_reader", name + ".mid", midi_file(messages(syx)))
        # got_sysex: a state selector (index into -3..6; 3 is block 0), then a reply.
        for block, msg in enumerate(messages(syx)):
            put(out, "got_sysex", "%s-%d" % (name, block), bytes([3 + block]) + msg)
            put(out, "got_sysex", "%s-%d-idle" % (name, block), bytes([2]) + msg)

    # config_file: key selector, key, value length, value, then the old file.
    cfg = (b"UnitNumber 17\r\nMIDIthru Yes\r\nJVType JV1000\n"
           b"EXPboard None\rPCMcard\tNone\r\n\r\n other line\r\nUnitNumber\t\t+32")
    put(out, "config_file", "all-keys", bytes([0, 2]) + b"18" + cfg)
    put(out, "config_file", "thru", bytes([1, 3]) + b" No" + cfg)
    put(out, "config_file", "type", bytes([2, 5]) + b"JV880" + b"JVType JV90\r\n")
    put(out, "config_file", "own-key", bytes([0xC4]) + b"Keyz" + bytes([1]) + b"v" + cfg)
    put(out, "config_file", "no-file", bytes([3, 0]))
    put(out, "config_file", "long", bytes([0, 3]) + b"20 " + b"UnitNumber " + b"1" * 120)

    # wavenames: flag byte (bit 0: spare byte after the buffer), then the file.
    waves = b"Ac Piano\r\n\r\nStrings\nBass\rLead  \x00Pad"
    put(out, "wavenames", "mixed-ends", bytes([1]) + waves)
    put(out, "wavenames", "no-spare", bytes([0]) + waves)
    put(out, "wavenames", "many", bytes([1]) + b"".join(b"W%d\r\n" % i for i in range(300)))

    # midi_input: mode byte (bit 0: through the driver), then operations.
    ops = bytes([0, 0x90, 0x3C, 0x64, 1,   # note on
                 0, 0xFE, 0, 0, 2,         # active sensing
                 1, 0, 3, 2, 0x45, 3, 1,   # SysEx buffer, error, long error
                 4, 5, 3, 0, 0xB0, 7, 100, 4, 5, 3])
    put(out, "midi_input", "callback", bytes([0x0E]) + ops)
    drv = bytes([0, 0x90, 0x3C, 0x64, 1, 0xFE, 0, 0, 2, 20]) + bytes(range(1, 20)) + \
        bytes([3, 0x45, 2, 9, 0x41, 0x10, 0x46, 0x12, 0, 8, 0x20, 0, 0xF7])
    put(out, "midi_input", "driver", bytes([1]) + drv)


if __name__ == "__main__":
    main()
