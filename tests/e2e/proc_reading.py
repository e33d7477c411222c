"""What a running process has read so far, for tests that act on a file while it is read,
and the acts: a file cut short, or rewritten in place at the same size (its times of
modification and access set back, or not)."""
import os
import subprocess
import time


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


def act_while_read(argv, env, act, start, end):
    """Runs `argv` and calls `act` once it has read `start` bytes: its (status, stdout,
    stderr), or None where the act could not come while it read (it had ended, or had read
    past `end` bytes by the time the act was done)."""
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while proc.poll() is None and (bytes_read(proc.pid) or 0) < start and time.monotonic() < deadline:
        time.sleep(0.0005)
    before = bytes_read(proc.pid)
    act()
    after = bytes_read(proc.pid)
    out, err = proc.communicate()
    if before is None or after is None or after > end:
        return None
    return proc.returncode, out, err


def cut_short(path):
    """The file cut to a hundredth."""
    os.truncate(path, os.path.getsize(path) // 100)


def rewrite_tail(path, tail):
    """The file's last len(tail) bytes written over with `tail`: the same size."""
    with open(path, "r+b") as f:
        f.seek(-len(tail), os.SEEK_END)
        f.write(tail)


def rewrite_tail_times_kept(path, tail):
    """As rewrite_tail, then the times of access and modification set back to what they
    were to the nanosecond, so that the size and the time of modification say nothing:
    only the inode's change time, which no one can set, tells it."""
    before = os.stat(path)
    rewrite_tail(path, tail)
    os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))
    after = os.stat(path)
    if (after.st_size, after.st_mtime_ns) != (before.st_size, before.st_mtime_ns):
        raise RuntimeError(f"{path}: its size or time of modification could not be set back")
