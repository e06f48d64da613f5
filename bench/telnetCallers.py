#!/usr/bin/env python3
"""Many callers at once on the loopback, each with an instance of the show of its own.

  telnetCallers.py PROGRAM MODE CALLERS SECONDS ESCS

Listens on 127.0.0.1, and for each caller connects, accepts and starts PROGRAM on the accepted
socket (stdin and stdout) as inetd would: `--telnet` in MODE telnet (the caller answers the
negotiation as a 80 x 25 "ANSI" terminal), `--terminal=16 --size 80x25` in MODE plain (the same
picture without the telnet layer). Every caller drains its connection. After a warm-up, for
SECONDS: the pictures each instance wrote (from the refresh log vexor-advert-timed writes on
stderr), the bytes each caller received, each instance's CPU time, then its RSS and
PSS. Then ESCS callers one after the other send Esc while the others go on, each timed from the
Esc to the first picture whose middle is red (the received bytes run through a small terminal of
16 colours). Last, every caller hangs up at once, timed to the end of every instance. Prints one
Markdown table row.

PROGRAM may also be the plain vexor-advert, with no watcher: its pictures are not known then
(they are shown as "-", the row named MODE ", no watcher"), all the rest is, which gives the
show's own CPU without the watcher's.
"""
import os
import selectors
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

IAC, SB, SE, WILL = 255, 250, 240, 251
NAWS, TTYPE = 31, 24
TICKS = os.sysconf("SC_CLK_TCK")
WARM_UP_SECONDS = 10


def naws(columns, rows):
    return bytes([IAC, SB, NAWS, columns >> 8, columns & 255, rows >> 8, rows & 255, IAC, SE])


class Screen:
    """The cells of an 80 x 25 terminal of 16 colours, from the bytes the show writes: enough to
    say what colour the middle of the picture is (both halves of its cell)."""

    def __init__(self):
        self.top = [[0] * 80 for _ in range(25)]
        self.bottom = [[0] * 80 for _ in range(25)]
        self.row = self.column = 0
        self.fg, self.bg, self.bold = 7, 0, False
        self.sequence = None
        self.utf8 = b""

    def feed(self, data):
        for byte in data:
            if self.sequence is not None:
                self.sequence.append(byte)
                if len(self.sequence) == 1 and byte != ord("["):
                    self.sequence = None
                elif len(self.sequence) > 1 and 0x40 <= byte <= 0x7E:
                    self.csi(bytes(self.sequence[1:-1]).decode("latin-1"), chr(byte))
                    self.sequence = None
            elif byte == 0x1B:
                self.sequence = bytearray()
            elif byte == 0x0D:
                self.column = 0
            elif byte == 0x0A:
                self.row = min(self.row + 1, 24)
            elif byte >= 0x20:
                self.glyph(byte)

    def csi(self, parameters, final):
        numbers = [int(p) if p.isdigit() else 0 for p in parameters.split(";")] if parameters else []
        if final == "H":
            self.row = min(max((numbers[0] if numbers else 1) - 1, 0), 24)
            self.column = min(max((numbers[1] if len(numbers) > 1 else 1) - 1, 0), 79)
        elif final == "C":
            self.column = min(self.column + max(numbers[0] if numbers else 1, 1), 79)
        elif final == "J":
            for row in range(25):
                self.top[row] = [self.bg] * 80
                self.bottom[row] = [self.bg] * 80
        elif final == "m":
            for number in numbers or [0]:
                if number == 0:
                    self.fg, self.bg, self.bold = 7, 0, False
                elif number == 1:
                    self.bold = True
                elif number == 22:
                    self.bold = False
                elif 30 <= number <= 37:
                    self.fg = number - 30
                elif 40 <= number <= 47:
                    self.bg = number - 40
                elif 90 <= number <= 97:
                    self.fg = number - 90 + 8
                elif 100 <= number <= 107:
                    self.bg = number - 100 + 8

    def glyph(self, byte):
        fg = self.fg + 8 if self.bold and self.fg < 8 else self.fg
        # Code page 437's blocks, or UTF-8's (whose last byte tells them apart).
        if byte >= 0x80 and byte < 0xC0 and self.utf8:
            self.utf8 += bytes([byte])
            if len(self.utf8) < 3:
                return
            byte = {0x80: 0xDF, 0x84: 0xDC, 0x88: 0xDB}.get(self.utf8[-1], 0xDB)
            self.utf8 = b""
        elif byte >= 0xE0 and byte != 0xDF and byte != 0xDC and byte != 0xDB:
            self.utf8 = bytes([byte])
            return
        top, bottom = {0xDF: (fg, self.bg), 0xDC: (self.bg, fg), 0xDB: (fg, fg), 0x20: (self.bg, self.bg)}.get(
            byte, (fg, fg))
        if self.row < 25 and self.column < 80:
            self.top[self.row][self.column] = top
            self.bottom[self.row][self.column] = bottom
        self.column = min(self.column + 1, 79)

    def middle_is_red(self):
        return all(self.top[12][c] in (1, 9) and self.bottom[12][c] in (1, 9) for c in (30, 40, 50))


class Caller:
    def __init__(self, number, connection, process, log):
        self.number = number
        self.connection = connection
        self.process = process
        self.log = log
        self.received = 0
        self.screen = None
        self.red_at = None
        self.pending = b""

    def take(self, data, now):
        self.received += len(data)
        if b"\xff\xfa\x18\x01\xff\xf0" in self.pending + data:
            self.connection.sendall(bytes([IAC, SB, TTYPE, 0]) + b"ANSI" + bytes([IAC, SE]))
        self.pending = data[-8:]
        if self.screen is not None and self.red_at is None:
            self.screen.feed(data)
            if self.screen.middle_is_red():
                self.red_at = now


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def memory_kib(pid):
    rss = pss = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
    return rss, pss


def pictures_in(log_path, offset, since=None):
    """The pictures logged after `offset`, the log's end, and the wall time of its last refresh.
    The log is written a tenth of a second at a time, so the rate is taken over the wall times
    the log itself gives, from `since` (the last refresh of an earlier read) on."""
    count = 0
    last = since
    with open(log_path, "rb") as log:
        log.seek(offset)
        data = log.read()
    end = offset + data.rfind(b"\n") + 1
    for line in data[: end - offset].split(b"\n"):
        fields = line.split()
        if len(fields) == 4 and fields[0] == b"terminal-refresh":
            last = float(fields[1])
            if int(fields[3]) > 0:
                count += 1
    return count, end, last


def picture_rate(log_path, start):
    """Pictures a second from the read `start` (the pictures_in of an earlier moment) to now."""
    _, offset, since = start
    count, _, last = pictures_in(log_path, offset, since)
    return count / (last - since) if since is not None and last > since else 0.0


def main():
    program, mode, count, seconds, escs = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
    # Only vexor-advert-timed logs its refreshes.
    watched = os.path.basename(program).endswith("-timed")
    arguments = ["--telnet"] if mode == "telnet" else ["--terminal=16", "--size", "80x25"]
    # The instances' logs in memory where the system has it: a hundred logs on a disk's file system
    # cost each instance a journalled write ten times a second, which is the bench's, not the show's.
    work = tempfile.mkdtemp(prefix="vexor-callers.", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(count)
    port = listener.getsockname()[1]
    environment = dict(os.environ, LANG="C", LC_ALL="C")
    environment.pop("TERM", None)
    environment.pop("COLORTERM", None)
    callers = []
    selector = selectors.DefaultSelector()
    running = True

    def read_all():
        while running:
            for key, _ in selector.select(0.05):
                caller = key.data
                try:
                    data = caller.connection.recv(65536)
                except (BlockingIOError, ConnectionResetError):
                    continue
                if data:
                    caller.take(data, time.monotonic())
                else:
                    selector.unregister(caller.connection)

    reader = threading.Thread(target=read_all, daemon=True)
    reader.start()
    for number in range(count):
        client = socket.create_connection(("127.0.0.1", port))
        served, _ = listener.accept()
        log_path = os.path.join(work, f"caller-{number}.log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen([program] + arguments, stdin=served, stdout=served, stderr=log, env=environment,
                                       close_fds=True)
        served.close()
        caller = Caller(number, client, process, log_path)
        if mode == "telnet":
            client.sendall(bytes([IAC, WILL, NAWS]) + naws(80, 25) + bytes([IAC, WILL, TTYPE]))
        client.setblocking(False)
        selector.register(client, selectors.EVENT_READ, caller)
        callers.append(caller)
    time.sleep(WARM_UP_SECONDS)

    starts = [pictures_in(c.log, 0) for c in callers]
    received = [c.received for c in callers]
    ticks = [cpu_ticks(c.process.pid) for c in callers]
    started = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - started
    ticks = [cpu_ticks(c.process.pid) - t for c, t in zip(callers, ticks)]
    pictures = [picture_rate(c.log, s) for c, s in zip(callers, starts)]
    rates = [(c.received - r) / wall / 1000 for c, r in zip(callers, received)]
    memory = [memory_kib(c.process.pid) for c in callers]
    cpu = [100 * t / TICKS / wall for t in ticks]

    esc_ms = []
    for caller in callers[:escs]:
        caller.screen = Screen()
        sent = time.monotonic()
        caller.connection.setblocking(True)
        caller.connection.sendall(b"\x1b")
        caller.connection.setblocking(False)
        deadline = sent + 5
        while caller.red_at is None and time.monotonic() < deadline:
            time.sleep(0.001)
        if caller.red_at is not None:
            esc_ms.append(1000 * (caller.red_at - sent))

    alive = [c for c in callers if c.process.poll() is None]
    running = False
    reader.join()
    hung_up = time.monotonic()
    for caller in callers:
        caller.connection.close()
    statuses = [c.process.wait(timeout=30) for c in callers]
    ended_ms = 1000 * (time.monotonic() - hung_up)

    def spread(values, unit=""):
        return f"{statistics.median(values):.{2 if max(values) < 10 else 1}f}{unit} ({min(values):.{2 if max(values) < 10 else 1}f}-{max(values):.{2 if max(values) < 10 else 1}f})"

    rss = [r / 1024 for r, _ in memory]
    pss = [p / 1024 for _, p in memory]
    esc = spread(esc_ms, " ms") if esc_ms else "none red within 5 s"
    layer = mode if watched else f"{mode}, no watcher"
    print(f"| {layer} | {count} | {spread(pictures) if watched else '-'} | {spread(rates)} | {spread(cpu, ' %')} | {sum(cpu) / 100:.2f} |"
          f" {spread(rss)} | {spread(pss)} | {esc} ({len(esc_ms)} of {escs}) | {ended_ms:.0f} ms for {len(alive)} |"
          f" {sum(1 for s in statuses if s == 0)} of {count} |")
    # An instance that did not end with status 0 is named with its status (a negative one is the
    # signal that ended it), and the logs are kept for a look.
    failed = [(c.number, s) for c, s in zip(callers, statuses) if s != 0]
    if failed:
        print(f"not status 0: {', '.join(f'caller {n}: {s}' for n, s in failed)}; the logs are in {work}",
              file=sys.stderr)
        return
    for name in os.listdir(work):
        os.unlink(os.path.join(work, name))
    os.rmdir(work)


if __name__ == "__main__":
    main()
