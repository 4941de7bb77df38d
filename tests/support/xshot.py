#!/usr/bin/env python3
"""The X screen as the user sees it, for the test scripts that drive programs on a display of
their own (DISPLAY): a picture of the whole screen saved as PNG, and how far two such pictures
agree. libX11 through ctypes, so that a shell test needs nothing built.

  xshot.py save OUT.png          the screen's pixels, 8-bit RGB
  xshot.py same A.png B.png      the share of pixels (0 to 1) that are the same in both"""
import ctypes
import ctypes.util
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels need.
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


def grab():
    x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XRootWindow.restype = ctypes.c_ulong
    x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage = None  # a macro in Xlib: the image goes with the process
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit('xshot: no X display to read (DISPLAY is not set or not open)')
    screen = x11.XDefaultScreen(display)
    width, height = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    image = x11.XGetImage(display, x11.XRootWindow(display, screen), 0, 0, width, height, 0xFFFFFFFF, 2)
    if not image or image.contents.bits_per_pixel != 32:
        raise SystemExit('xshot: the screen cannot be read as 32-bit pixels')
    stride = image.contents.bytes_per_line
    raw = ctypes.string_at(image.contents.data, stride * height)
    x11.XCloseDisplay(display)
    rows = []
    for y in range(height):
        bgrx = raw[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        rows.append(bytes(rgb))
    return width, height, rows


def save(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    body = zlib.compress(b''.join(b'\0' + row for row in rows), 6)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', body) + chunk(b'IEND', b''))


def load(path):
    """Reads back what save wrote (8-bit RGB rows with no filter)."""
    with open(path, 'rb') as f:
        data = f.read()
    width, height = struct.unpack('>II', data[16:24])
    at, body = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT':
            body += data[at + 8:at + 8 + length]
        at += 12 + length
    pixels = zlib.decompress(body)
    stride = width * 3 + 1
    return width, height, [pixels[y * stride + 1:(y + 1) * stride] for y in range(height)]


def same(a, b):
    wa, ha, ra = load(a)
    wb, hb, rb = load(b)
    if (wa, ha) != (wb, hb):
        return 0.0
    equal = 0
    for x, y in zip(ra, rb):
        equal += sum(1 for i in range(0, len(x), 3) if x[i:i + 3] == y[i:i + 3]) if x != y else wa
    return equal / (wa * ha)


def main(argv):
    if len(argv) == 2 and argv[0] == 'save':
        save(argv[1], *grab())
        return 0
    if len(argv) == 3 and argv[0] == 'same':
        print(f'{same(argv[1], argv[2]):.4f}')
        return 0
    print(__doc__.split('\n\n', 1)[1], file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
