#!/usr/bin/env python3
"""A board's caller for the stream tests, on the loopback only.

  caller.py hostile PORT OUT       connects to the telnet show, answers its negotiation, then
                                   sends what a hostile client would (random bytes and telnet
                                   commands, a window of 0 x 0 and one of 65535 x 65535, a
                                   subnegotiation never closed, a flood), reading all the while;
                                   hangs up and writes what it received to OUT
  caller.py door PROGRAM WORK      runs PROGRAM --door with a DOOR32.SYS naming one end of a
                                   socket pair as the caller's telnet socket; reads the show on
                                   the other end, sends Esc, reads to the end; writes WORK/door.out
                                   and prints the program's status
"""
import os
import random
import socket
import subprocess
import sys
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
NAWS, TTYPE = 31, 24
# Data the show must never send back: it echoes nothing.
MARKER = b"never-echo-this-7f3a"


def naws(columns, rows):
    body = bytes([NAWS, columns >> 8, columns & 255, rows >> 8, rows & 255])
    return bytes([IAC, SB]) + body.replace(b"\xff", b"\xff\xff") + bytes([IAC, SE])


def read_some(connection, received, seconds):
    """Reads for `seconds`; False once the show has closed the connection."""
    connection.settimeout(0.05)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            data = connection.recv(65536)
        except socket.timeout:
            continue
        except ConnectionResetError:
            return False
        if not data:
            return False
        received.extend(data)
    return True


def send_while_reading(connection, data, received, seconds):
    """Sends what the show takes within `seconds`, reading all the while."""
    connection.setblocking(False)
    deadline = time.monotonic() + seconds
    while data and time.monotonic() < deadline:
        try:
            sent = connection.send(data[:65536])
            data = data[sent:]
        except BlockingIOError:
            pass
        try:
            chunk = connection.recv(65536)
            if not chunk:
                return False
            received.extend(chunk)
        except BlockingIOError:
            time.sleep(0.005)
    return True


def hostile(port, out_path):
    rng = random.Random(24)
    connection = socket.create_connection(("127.0.0.1", port))
    received = bytearray()
    connection.sendall(bytes([IAC, WILL, NAWS]) + naws(80, 25) + bytes([IAC, WILL, TTYPE]))
    read_some(connection, received, 1.0)
    connection.sendall(bytes([IAC, SB, TTYPE, 0]) + b"ANSI" + bytes([IAC, SE]))
    read_some(connection, received, 0.5)
    # Random bytes: everything but Esc, Ctrl+C and telnet's interrupt, which would end the show.
    noise = bytes(b for b in (rng.randrange(256) for _ in range(200000)) if b not in (0x1B, 0x03, 0xF4))
    steps = [
        MARKER * 50,
        noise,
        naws(0, 0),
        naws(65535, 65535),
        MARKER * 50,
        bytes([IAC, WILL, 99]) * 2000 + bytes([IAC, DO, 98]) * 2000,
        bytes([IAC, SB, NAWS]) + MARKER * 20000,
        b"a" * 2_000_000,
    ]
    alive = True
    for step in steps:
        if alive:
            alive = send_while_reading(connection, step, received, 4.0)
        if alive:
            alive = read_some(connection, received, 0.2)
    connection.close()
    with open(out_path, "wb") as out:
        out.write(received)
    print("alive" if alive else "closed")


def door(program, work):
    show, caller = socket.socketpair()
    path = os.path.join(work, "door32.sys")
    with open(path, "w") as drop:
        drop.write("\r\n".join(["2", str(show.fileno()), "115200", "Test board", "1", "A Caller",
                                "caller", "100", "30", "1", "1"]) + "\r\n")
    process = subprocess.Popen([program, "--door", path], pass_fds=[show.fileno()],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, "door.err"), "wb"))
    show.close()
    received = bytearray()
    read_some(caller, received, 4.0)
    shown = len(received)
    caller.sendall(b"\x1b")
    # Read to the end: the show closes the socket as it ends.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and read_some(caller, received, 0.5):
        pass
    status = process.wait(timeout=30)
    with open(os.path.join(work, "door.out"), "wb") as out:
        out.write(received)
    print(status, shown)


if __name__ == "__main__":
    if sys.argv[1] == "hostile":
        hostile(int(sys.argv[2]), sys.argv[3])
    else:
        door(sys.argv[2], sys.argv[3])
