#!/usr/bin/env python3
"""Reads and writes the game's save file with the openssl command-line tool.

The file is the store's entries, each as two lines (enciphered key, enciphered
value), the whole text enciphered with the file key. Entry texts are Base64 of
AES-ECB/PKCS#7 with the entry key; the file is AES-ECB/PKCS#7 with the file
key. The key size (16, 24 or 32 bytes) picks AES-128, -192 or -256.

  savefile.py decode --settings assets/settings/SecurePrefs.json save.dat
  savefile.py encode --settings assets/settings/SecurePrefs.json entries.json save.dat

Keys come from a settings record (--settings) or --key/--serialize-key.
Entries are a JSON object of plain key text to plain value text.
"""
import argparse
import base64
import json
import subprocess
import sys


def aes(key: bytes, data: bytes, decrypt: bool) -> bytes:
    if len(key) not in (16, 24, 32):
        sys.exit(f"savefile: a key must be 16, 24 or 32 bytes, not {len(key)}")
    cmd = ["openssl", "enc", f"-aes-{len(key) * 8}-ecb", "-K", key.hex()]
    if decrypt:
        cmd.append("-d")
    done = subprocess.run(cmd, input=data, capture_output=True)
    if done.returncode != 0:
        raise ValueError(done.stderr.decode(errors="replace").strip() or "openssl failed")
    return done.stdout


def split_lines(text: str):
    # Line feed, carriage return or both end a line; a final terminator adds no empty line.
    return text.replace("\r\n", "\n").replace("\r", "\n").split("\n")[:-1] if text else []


def decode(keys, data: bytes) -> dict:
    entry_key, file_key = keys
    lines = split_lines(aes(file_key, data, True).decode("utf-8"))
    if len(lines) % 2 != 0:
        raise ValueError("the file ends with a key that has no value")
    out = {}
    for i in range(0, len(lines), 2):
        k = aes(entry_key, base64.b64decode(lines[i], validate=True), True).decode("utf-8")
        v = aes(entry_key, base64.b64decode(lines[i + 1], validate=True), True).decode("utf-8")
        if k in out:
            raise ValueError(f"the key {k!r} occurs twice")
        out[k] = v
    return out


def encode(keys, entries: dict) -> bytes:
    entry_key, file_key = keys
    text = ""
    for k, v in entries.items():
        text += base64.b64encode(aes(entry_key, k.encode("utf-8"), False)).decode("ascii") + "\n"
        text += base64.b64encode(aes(entry_key, str(v).encode("utf-8"), False)).decode("ascii") + "\n"
    return aes(file_key, text.encode("utf-8"), False)


def load_keys(args):
    key, serialize_key = args.key, args.serialize_key
    if args.settings:
        with open(args.settings, encoding="utf-8") as f:
            record = json.load(f)
        key = key or record.get("key")
        serialize_key = serialize_key or record.get("serializeKey")
    if not key or not serialize_key:
        sys.exit("savefile: give --settings or both --key and --serialize-key")
    return key.encode("utf-8"), serialize_key.encode("utf-8")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("command", choices=["decode", "encode"])
    p.add_argument("files", nargs="+", help="decode: SAVE; encode: ENTRIES.json OUT")
    p.add_argument("--settings", help="settings record holding key and serializeKey")
    p.add_argument("--key", help="entry key text")
    p.add_argument("--serialize-key", help="file key text")
    args = p.parse_args()
    keys = load_keys(args)
    try:
        if args.command == "decode":
            with open(args.files[0], "rb") as f:
                print(json.dumps(decode(keys, f.read()), ensure_ascii=False, indent=2))
        else:
            if len(args.files) != 2:
                sys.exit("savefile: encode takes ENTRIES.json and OUT")
            with open(args.files[0], encoding="utf-8") as f:
                entries = json.load(f)
            with open(args.files[1], "wb") as f:
                f.write(encode(keys, entries))
    except (ValueError, UnicodeDecodeError) as e:
        sys.exit(f"savefile: {e}")


if __name__ == "__main__":
    main()
