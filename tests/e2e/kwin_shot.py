#!/usr/bin/python3
"""Writes what KWin shows on its active output, or on the output named, to a PNG, through KWin's screenshot interface.

Usage: kwin_shot.py [--output NAME] [OUT.png], with DBUS_SESSION_BUS_ADDRESS naming KWin's session bus;
without OUT.png the picture goes where $SHOT says. NAME is KWin's name of an output (Virtual-0, ...).
KWin must run with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1, or it refuses an unknown caller.
"""
import os
import struct
import sys
import threading
import zlib

import dbus

# QImage formats KWin hands out for a screen capture; each is 4 bytes a pixel, blue first
# in memory on a little-endian machine.
QIMAGE_RGB32, QIMAGE_ARGB32, QIMAGE_ARGB32_PREMULTIPLIED = 4, 5, 6


def capture(output=None):
    """Returns (metadata, raw pixel bytes) of the output named, or of the active screen."""
    read_end, write_end = os.pipe()
    chunks = []

    # KWin writes the pixels after it has replied, and may block on a full pipe: read
    # from the start, in a thread of its own, until KWin closes its end.
    def drain():
        while True:
            data = os.read(read_end, 1 << 20)
            if not data:
                break
            chunks.append(data)

    # A daemon: when KWin refuses the call (an unknown output), nothing closes the pipe and
    # the script must still end with the error.
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    bus = dbus.SessionBus()
    shot = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
    options = {"include-cursor": False, "native-resolution": True}
    try:
        if output:
            meta = shot.CaptureScreen(output, options, dbus.types.UnixFd(write_end))
        else:
            meta = shot.CaptureActiveScreen(options, dbus.types.UnixFd(write_end))
    finally:
        os.close(write_end)
    reader.join(30)
    os.close(read_end)
    return meta, b"".join(chunks)


def png(width, height, rows):
    """An 8-bit RGB PNG of `rows`, each width * 3 bytes."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b"")


def main():
    args = sys.argv[1:]
    output = None
    if args[:1] == ["--output"] and len(args) >= 2:
        output, args = args[1], args[2:]
    out = args[0] if len(args) == 1 else os.environ.get("SHOT")
    if not out or len(args) > 1:
        sys.exit("usage: kwin_shot.py [--output NAME] [OUT.png], or SHOT=OUT.png kwin_shot.py [--output NAME]")
    meta, data = capture(output)
    if meta.get("type", "raw") != "raw":
        sys.exit("KWin sent a %s picture, not raw pixels" % meta.get("type"))
    width, height, stride, fmt = (int(meta[k]) for k in ("width", "height", "stride", "format"))
    if fmt not in (QIMAGE_RGB32, QIMAGE_ARGB32, QIMAGE_ARGB32_PREMULTIPLIED):
        sys.exit("unknown pixel format %d" % fmt)
    if len(data) < stride * height:
        sys.exit("KWin sent %d bytes for %dx%d at stride %d" % (len(data), width, height, stride))
    rows = []
    for y in range(height):
        bgra = data[y * stride : y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = bgra[2::4]
        rgb[1::3] = bgra[1::4]
        rgb[2::3] = bgra[0::4]
        rows.append(bytes(rgb))
    with open(out, "wb") as f:
        f.write(png(width, height, rows))


if __name__ == "__main__":
    main()
