"""The lines of partial states and their checks, for tests that change a state as a faulty
or hostile writer would and sign it again, so that what is refused is what it says."""
import zlib


def bare(states):
    """The lines of the states, each without its line end and its check."""
    return [line.rsplit(b" ", 1)[0] for line in states.split(b"\n")[:-1]]


def signed(lines):
    """The lines, each with its check: the CRC-32 of its state up to it, from the state's
    first line on."""
    out = bytearray()
    crc = 0
    for line in lines:
        if line.startswith(b"groupstat-partial "):
            crc = 0
        head = line + b" "
        crc = zlib.crc32(head, crc)
        check = b"%08x\n" % crc
        crc = zlib.crc32(check, crc)
        out += head + check
    return bytes(out)


def line_at(lines, keyword, nth=0):
    """The index of the nth line that `keyword` starts."""
    found = [k for k, line in enumerate(lines) if line == keyword or line.startswith(keyword + b" ")]
    return found[nth]
