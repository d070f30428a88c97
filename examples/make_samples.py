#!/usr/bin/env python3
"""Writes the GB18030 samples of this folder with Python's gb18030 codec.

sample.utf8.txt is the text as written; sample.gb18030.txt is its GB18030 encoding, so the
UTF-8 file is the reference for converting it back. broken.gb18030.txt mixes encoded text
with byte sequences that are not GB18030 input this module takes.

Run from this folder: python3 make_samples.py
"""

text = open("sample.utf8.txt", encoding="utf-8").read()
encoded = text.encode("gb18030")
# The four-byte characters must stay four-byte: a codec of another edition would differ here.
assert "ä".encode("gb18030") == b"\x81\x30\x8a\x31"
assert "©".encode("gb18030") == b"\x81\x30\x84\x38"
open("sample.gb18030.txt", "wb").write(encoded)

def gb(s):
    return s.encode("gb18030")

broken = b"".join([
    gb("第一行完好。\n"),
    gb("不能开始字符的字节 "), b"\x80", gb(" 在这里。\n"),
    gb("双字节字符的后一半坏了："), b"\x81\x20", gb("空格属于这个非法序列。\n"),
    gb("U+10000 的四字节编码不在映射范围内："), b"\x90\x30\x81\x30", gb("\n"),
    gb("看起来像转义的文字：IL--4G\n"),
    gb("文末的字符被截断："), b"\xb0",
])
open("broken.gb18030.txt", "wb").write(broken)
