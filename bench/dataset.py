"""The benchmarks' data sets, made the same way every time.

    python3 bench/dataset.py mixed FOLDER    three large files (text, random, mixed; 150 MB)
                                             and 3000 small ones (1 to 30 KB)
    python3 bench/dataset.py onegig FOLDER   one 1 GB text file
    python3 bench/dataset.py sum FOLDER      4 MB of text and 46 MB of random bytes
    python3 bench/dataset.py text FILE SIZE  SIZE bytes of text
"""
import os
import random
import sys

WORDS = "setup package volume engine agent update token window progress extract inflate stream".split()
MB = 1 << 20


def text(rnd, n):
    out, size = [], 0
    while size < n:
        line = " ".join(rnd.choice(WORDS) for _ in range(12)) + " %d\n" % rnd.randrange(10**6)
        out.append(line)
        size += len(line)
    return "".join(out).encode()[:n]


def write_text(path, n, chunk):
    with open(path, "wb") as f:
        for _ in range(n // MB):
            f.write(chunk)


def write_random(path, n, rnd):
    with open(path, "wb") as f:
        for _ in range(n // MB):
            f.write(rnd.randbytes(MB))


def mixed(folder):
    rnd = random.Random(20240305)
    chunk = text(rnd, MB)
    write_text(f"{folder}/large_text.txt", 60 * MB, chunk)
    write_random(f"{folder}/large_random.bin", 50 * MB, rnd)
    with open(f"{folder}/large_mixed.bin", "wb") as f:
        for i in range(40 * 16):
            f.write(chunk[:65536] if i % 2 else rnd.randbytes(65536))
    for i in range(3000):
        n = rnd.randrange(1024, 30 * 1024)
        data = text(rnd, n) if i % 3 else rnd.randbytes(n)
        with open(f"{folder}/small_{i:04d}.dat", "wb") as f:
            f.write(data)


def onegig(folder):
    write_text(f"{folder}/one_gigabyte.txt", 1 << 30, text(random.Random(1), MB))


def checksum_set(folder):
    rnd = random.Random(2)
    write_text(f"{folder}/text.txt", 4 * MB, text(rnd, MB))
    write_random(f"{folder}/random.bin", 46 * MB, rnd)


def main(argv):
    kind, target = argv[1], argv[2]
    if kind == "text":
        with open(target, "wb") as f:
            f.write(text(random.Random(3), int(argv[3])))
        return
    os.makedirs(target, exist_ok=True)
    {"mixed": mixed, "onegig": onegig, "sum": checksum_set}[kind](target)


if __name__ == "__main__":
    main(sys.argv)
