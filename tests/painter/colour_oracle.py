"""Independent values for the painter's colour arithmetic, one case a line:
L|D <colour> <percent> <expected>, M <a> <b> <expected>, B <a> <b> <x> <expected>.
Colours are 0x00BBGGRR numbers; B's x is printed so that it parses back to the same float."""
import struct


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def cut(v):
    if v <= 0:
        return 0
    if v >= 255:
        return 255
    return int(v)


def channels(c):
    return c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


def light(c, p):
    return rgb(*(cut(ch + (255 - ch) * p * 0.01) for ch in channels(c)))


def dark(c, p):
    return rgb(*(cut(ch * (1 - p * 0.01)) for ch in channels(c)))


def mix(a, b):
    return rgb(*((x + y) // 2 for x, y in zip(channels(a), channels(b))))


def blend(a, b, x):
    # single precision, rounded after every operation as the painter computes it
    return rgb(*(cut(f32(f32(ca * x) + f32(cb * f32(1 - x)))) for ca, cb in zip(channels(a), channels(b))))


colours = [rgb(v, (v * 7 + 31) % 256, 255 - v) for v in range(0, 256, 3)] + [0, 0xFFFFFF, rgb(200, 100, 50)]
percents = [-20, 0, 1, 10, 20, 30, 33, 50, 67, 99, 100, 130]
for c in colours:
    for p in percents:
        print("L", c, p, light(c, p))
        print("D", c, p, dark(c, p))
for i, a in enumerate(colours):
    b = colours[(i * 11 + 5) % len(colours)]
    print("M", a, b, mix(a, b))
    for x in (0.0, 0.1, 0.25, 1 / 3, 0.5, 0.7, 0.999, 1.0):
        x = f32(x)
        print("B", a, b, "%.9g" % x, blend(a, b, x))
