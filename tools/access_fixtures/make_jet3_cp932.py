#!/usr/bin/env python3
"""make_jet3_cp932.py NWIND.mdb OUT.mdb

Writes the Jet 3 test file of the family's code page from the public sample nwind.mdb
(tests/data/access/nwind.mdb): its header is decoded the way mdbtools decodes it (RC4 over the bytes
from 0x18), its code page set to 932 and encoded again; the table Employees becomes C競走種別 and its
column LastName 競走種別 (names of the same byte length in CP932), and the nine last names become
CP932 texts of the same byte lengths: characters CP932 reads otherwise than Shift_JIS (the backslash
0x5C, ～ 0x8160, − 0x817C, the circled numbers and 髙 of the vendor rows), half-width katakana, and
one value with a byte pair no CP932 character has (0x85 0x40). Nothing else of the file changes.
"""
import sys

PAGE = 2048                    # Jet 3
HEADER_KEY = bytes([0xC7, 0xDA, 0x39, 0x6B])
CATALOG_DEFINITION = 2         # MSysObjects
CODE_PAGE_AT = 0x3C

NAMES = {b"Employees": "C競走種別".encode("cp932")}
COLUMN = (b"\x08LastName", b"\x08" + "競走種別".encode("cp932"))
LAST_NAMES = {
    b"Davolio": "佐藤ｻﾄｳ".encode("cp932"),
    b"Fuller": "髙橋ﾀ\\".encode("cp932"),
    b"Leverling": "①～②ｱｲｳ".encode("cp932"),
    b"Peacock": "渡邊−ｱ".encode("cp932"),
    b"Buchanan": "山田太郎".encode("cp932"),
    b"Suyama": "鈴木ﾊﾙ".encode("cp932"),
    b"King": b"\x85\x40AB",   # no character of CP932
    b"Callahan": "中村ｶﾗﾊﾝ".encode("cp932"),
    b"Dodsworth": "小林ﾄﾞｯｼﾞ".encode("cp932"),
}


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) % 256
        state[i], state[j] = state[j], state[i]
    out, x, y = bytearray(data), 0, 0
    for n in range(len(out)):
        x = (x + 1) % 256
        y = (y + state[x]) % 256
        state[x], state[y] = state[y], state[x]
        out[n] ^= state[(state[x] + state[y]) % 256]
    return bytes(out)


def pages_of(data, definition):
    """The data pages of the table whose definition lies on page definition."""
    return [p for p in range(1, len(data) // PAGE)
            if data[p * PAGE] == 0x01 and int.from_bytes(data[p * PAGE + 4:p * PAGE + 8], "little") == definition]


def replace_in_pages(data, pages, old, new, expected=None):
    assert len(old) == len(new), (old, new)
    found = 0
    for p in pages:
        page = bytes(data[p * PAGE:(p + 1) * PAGE])
        count = page.count(old)
        data[p * PAGE:(p + 1) * PAGE] = page.replace(old, new)
        found += count
    assert found and (expected is None or found == expected), (old, found)


def definition_page(data, name):
    """The page of a table's definition: the one data pages of the table name, found as the owner
    of the data page holding its rows (Employees: the page that holds the last names)."""
    for p in range(1, len(data) // PAGE):
        if data[p * PAGE] == 0x01 and all(last in data[p * PAGE:(p + 1) * PAGE] for last in list(LAST_NAMES)[:3]):
            return int.from_bytes(data[p * PAGE + 4:p * PAGE + 8], "little")
    raise SystemExit(f"no page of {name}")


def main():
    source, out = sys.argv[1], sys.argv[2]
    data = bytearray(open(source, "rb").read())
    header = bytearray(rc4(HEADER_KEY, data[0x18:0x18 + 126]))
    at = CODE_PAGE_AT - 0x18
    header[at:at + 2] = (932).to_bytes(2, "little")
    data[0x18:0x18 + 126] = rc4(HEADER_KEY, bytes(header))

    for old, new in NAMES.items():
        replace_in_pages(data, pages_of(data, CATALOG_DEFINITION), old, new)
    employees = definition_page(data, "Employees")
    definition = bytes(data[employees * PAGE:(employees + 1) * PAGE])
    at = definition.index(COLUMN[0])   # the column's name; an index of the same name follows later
    data[employees * PAGE + at:employees * PAGE + at + len(COLUMN[0])] = COLUMN[1]
    for old, new in LAST_NAMES.items():
        replace_in_pages(data, pages_of(data, employees), old, new, expected=1)
    open(out, "wb").write(data)


if __name__ == "__main__":
    main()
