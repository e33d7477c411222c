"""What a running process has read so far, for tests that act on a file while it is read."""


def bytes_read(pid):
    """The bytes the process has read (rchar), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None
