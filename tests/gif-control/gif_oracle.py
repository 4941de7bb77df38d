"""Writes GIF files with the Python imaging library and describes how that library reads them.

usage: gif_oracle.py FOLDER
Writes plain.gif, interlaced.gif, local-tables.gif and frames.gif into FOLDER and prints one line
per frame: "file index left top width height delay" followed by the frame's pixels as RRGGBB
words, row by row, as the library decodes them.
"""
import sys

from PIL import Image, ImageSequence


def pattern(width, height, seed):
    image = Image.new("RGB", (width, height))
    image.putdata([((x * 37 + seed) % 256, (y * 53 + seed * 3) % 256, ((x ^ y) * 11 + seed) % 256)
                   for y in range(height) for x in range(width)])
    return image.quantize(colors=64 if seed % 2 else 200, dither=Image.Dither.NONE)


def write(folder):
    pattern(37, 23, 1).save(folder + "/plain.gif", interlace=False)
    pattern(40, 29, 2).save(folder + "/interlaced.gif", interlace=True)
    # Frames whose palettes differ get tables of their own.
    first, second = pattern(30, 20, 3), pattern(30, 20, 8)
    first.save(folder + "/local-tables.gif", save_all=True, append_images=[second], duration=[70, 30],
               interlace=False, optimize=False)
    # Later frames cover only what changes, at an offset; one frame has no delay.
    base = Image.new("P", (48, 32), 0)
    base.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255] + [9, 9, 9] * 252)
    frames = []
    for step in range(3):
        frame = base.copy()
        for y in range(8 + step * 4, 20 + step * 4):
            for x in range(10 + step * 6, 26 + step * 6):
                frame.putpixel((x, y), 1 + step)
        frames.append(frame)
    frames[0].save(folder + "/frames.gif", save_all=True, append_images=frames[1:], duration=[120, 0, 40],
                   disposal=1, interlace=False)


def describe(folder):
    for name in ("plain.gif", "interlaced.gif", "local-tables.gif", "frames.gif"):
        image = Image.open(folder + "/" + name)
        for index, frame in enumerate(ImageSequence.Iterator(image)):
            left, top, right, bottom = frame.tile[0][1] if frame.tile else frame.dispose_extent
            delay = frame.info.get("duration", 0)
            rgb = frame.convert("RGB").crop((left, top, right, bottom))
            pixels = " ".join("%02x%02x%02x" % p for p in rgb.getdata())
            print(name, index, left, top, right - left, bottom - top, int(delay), pixels)


if __name__ == "__main__":
    write(sys.argv[1])
    describe(sys.argv[1])
