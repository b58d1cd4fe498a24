"""Writers of the small image and sound files that the demo, the guide and
the example games draw for themselves (standard library only): 8-bit RGBA
PNGs and 16-bit mono WAVs."""
import os
import struct
import wave
import zlib


def png_bytes(width, height, pixel):
    """The PNG of width x height pixels; pixel(x, y) -> (r, g, b, a), y = 0 the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_png(path, width, height, pixel):
    """Writes png_bytes(width, height, pixel) to path, making its folder."""
    write_file(path, png_bytes(width, height, pixel))


def write_wav(path, seconds, tone, amplitude, rate=22050):
    """tone(t) -> a sample in -1..1 at t seconds, scaled by amplitude."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        frames += struct.pack("<h", int(max(-1, min(1, tone(i / rate))) * amplitude))
    make_folder(path)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def write_file(path, data):
    make_folder(path)
    with open(path, "wb") as out:
        out.write(data)


def make_folder(path):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
