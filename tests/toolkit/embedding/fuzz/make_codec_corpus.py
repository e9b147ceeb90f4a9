#!/usr/bin/env python3
"""Writes the codec fuzzer's seed corpus: a few valid messages, method calls and envelopes.

The encoder below is written independently from the C++ one, from the format alone; the unit
test StandardCodecTest.FuzzSeedsDecode checks that every seed still decodes.
Run from anywhere: python3 tests/toolkit/embedding/fuzz/make_codec_corpus.py
"""
import os
import struct


class Int64(int):
    """An integer written with the 64-bit type byte."""


class F32List(list):
    pass


class I32List(list):
    pass


class I64List(list):
    pass


class F64List(list):
    pass


class LargeInt(str):
    """The legacy type 5: an integer as text."""


def size(out, n):
    if n < 254:
        out.append(n)
    elif n <= 0xFFFF:
        out.append(254)
        out += struct.pack("<H", n)
    else:
        out.append(255)
        out += struct.pack("<I", n)


def align(out, a):
    while len(out) % a:
        out.append(0)


def write(out, v):
    if v is None:
        out.append(0)
    elif v is True:
        out.append(1)
    elif v is False:
        out.append(2)
    elif isinstance(v, Int64):
        out.append(4)
        out += struct.pack("<q", v)
    elif isinstance(v, int):
        out.append(3)
        out += struct.pack("<i", v)
    elif isinstance(v, float):
        out.append(6)
        align(out, 8)
        out += struct.pack("<d", v)
    elif isinstance(v, LargeInt):
        data = v.encode()
        out.append(5)
        size(out, len(data))
        out += data
    elif isinstance(v, str):
        data = v.encode("utf-8")
        out.append(7)
        size(out, len(data))
        out += data
    elif isinstance(v, (bytes, bytearray)):
        out.append(8)
        size(out, len(v))
        out += v
    elif isinstance(v, I32List):
        out.append(9)
        size(out, len(v))
        align(out, 4)
        out += struct.pack("<%di" % len(v), *v)
    elif isinstance(v, I64List):
        out.append(10)
        size(out, len(v))
        align(out, 8)
        out += struct.pack("<%dq" % len(v), *v)
    elif isinstance(v, F64List):
        out.append(11)
        size(out, len(v))
        align(out, 8)
        out += struct.pack("<%dd" % len(v), *v)
    elif isinstance(v, F32List):
        out.append(14)
        size(out, len(v))
        align(out, 4)
        out += struct.pack("<%df" % len(v), *v)
    elif isinstance(v, list):
        out.append(12)
        size(out, len(v))
        for e in v:
            write(out, e)
    elif isinstance(v, dict):
        out.append(13)
        size(out, len(v))
        for k, e in v.items():
            write(out, k)
            write(out, e)
    else:
        raise TypeError(type(v))


def message(v):
    out = bytearray()
    write(out, v)
    return out


def call(name, args):
    out = bytearray()
    write(out, name)
    write(out, args)
    return out


def success(v):
    out = bytearray([0])
    write(out, v)
    return out


def error(code, msg, details):
    out = bytearray([1])
    write(out, code)
    write(out, msg)
    write(out, details)
    return out


SEEDS = {
    "message_all_kinds": message({
        "null": None, "yes": True, "no": False, "i32": -7, "i64": Int64(1 << 40),
        "f64": 2.5, "text": "জমির নকশা", "bytes": b"\x00\x01\xff",
        "i32s": I32List([1, -1, 1 << 30]), "i64s": I64List([-(1 << 62), 3]),
        "f64s": F64List([0.5, -1e300]), "f32s": F32List([1.5, -0.25]),
        "list": [None, 1, "a", [True, 2.0]], 7: {"nested": Int64(0)},
    }),
    "message_nested": message([[[[[[[[[[0.125]]]]]]]]]]),
    "message_legacy_large_int": message([LargeInt("123456789012345678901234567890"), 1]),
    "call_save": call("saveProject", {"path": "/tmp/plot.qmk", "data": bytes(range(256)) * 2,
                                      "overwrite": True}),
    "call_no_args": call("getVersion", None),
    "success_points": success(F64List([23.8103, 90.4125, 23.811, 90.413])),
    "error_full": error("E_IO", "disk full", {"free": Int64(0), "needed": 4096}),
    "error_code_only": error("E_CANCELLED", None, None),
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "codec")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes(data))


if __name__ == "__main__":
    main()
