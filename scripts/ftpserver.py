#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the tests (Debian's python3-pyftpdlib).

Serves --root to one user on a free port and prints "PORT <n>" once it listens. With --rate it
moves at most that many bytes a second each way, steadily, and keeps a small receive buffer as a
slow line does: what a client sends waits on the client's side.
--perm gives the user pyftpdlib's permission letters ("elrw": store, but neither rename nor
delete); with --no-rename-over the server refuses to rename onto an existing file. With
--refuse-part it answers a STOR of a name ending ".part" with 553; with --cut-direct it cuts every
other STOR: it keeps the first half of what arrived and answers 426; with --cut-after N it resets
the data connection of every STOR once N bytes have arrived, while the client is still sending,
and answers 426. With --mute-after-store it says nothing more once the data of a STOR has
arrived (no 226); with --stop-reading-after N it stops reading the data of a STOR once N bytes
have arrived and says nothing. --journal names a file that
gets a line for every command that changes a file (STOR, APPE, DELE, RNFR, RNTO). With --silent
it accepts connections and never says a word. It stops when its standard input closes, so it never
outlives the test that started it.
"""
import argparse
import logging
import os
import socket
import struct
import sys
import threading
import time


def exit_when_parent_goes():
    def watch():
        while sys.stdin.buffer.read(4096):
            pass
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def announce(port):
    print(f"PORT {port}", flush=True)


def serve_silent():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # kept open, never answered


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.log import config_logging
    from pyftpdlib.servers import FTPServer

    config_logging(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)

    class Handler(FTPHandler):
        muted = False

        def respond(self, resp, logfun=logging.debug):
            if not self.muted:
                super().respond(resp, logfun)

        def ftp_RNTO(self, path):
            # some servers refuse to rename over an existing file
            if args.no_rename_over and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 File exists.")
                return None
            return super().ftp_RNTO(path)

        def ftp_STOR(self, file, mode="w"):
            partial = file.endswith(".part")
            if args.refuse_part and partial:
                self.respond("553 Filename not allowed.")
                return None
            self.cut_store = args.cut_direct and not partial
            return super().ftp_STOR(file, mode)

        def pre_process_command(self, line, cmd, arg):
            if args.journal and cmd in ("STOR", "APPE", "DELE", "RNFR", "RNTO"):
                with open(args.journal, "a", encoding="utf-8") as journal:
                    journal.write(f"{cmd} {arg}\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    Handler.auth_failed_timeout = 0.1  # answer a wrong password at once
    if args.no_mlsd:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
    if args.rate:
        chunk = max(512, args.rate // 20)

        class Throttled(ThrottledDTPHandler):
            read_limit = args.rate
            write_limit = args.rate
            ac_in_buffer_size = chunk
            ac_out_buffer_size = chunk

            def __init__(self, sock, cmd_channel):
                # a slow line: what the client sends waits on its side, not in this server's buffers
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
                super().__init__(sock, cmd_channel)

            def _throttle_bandwidth(self, len_chunk, max_speed):
                # each chunk waits its share of a second: the data moves steadily, never in bursts
                if len_chunk <= 0 or self._closed:
                    return

                def unsleep():
                    self.add_channel(events=self.ioloop.READ if self.receive else self.ioloop.WRITE)

                self.del_channel()
                self._cancel_throttler()
                self._throttler = self.ioloop.call_later(len_chunk / max_speed, unsleep, _errback=self.handle_error)

        Handler.dtp_handler = Throttled
    if args.cut_direct:
        class Cutting(Handler.dtp_handler):
            def handle_close(self):
                # the client has sent the whole file: half of it stays, and the store is cut
                if self.receive and getattr(self.cmd_channel, "cut_store", False) and not self._closed:
                    self.file_obj.flush()
                    self.file_obj.truncate(self.file_obj.tell() // 2)
                    self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
                    self.close()
                    return
                super().handle_close()

        Handler.dtp_handler = Cutting
    if args.cut_after:
        class CuttingEarly(Handler.dtp_handler):
            def handle_read(self):
                super().handle_read()
                if self.receive and not self._closed and self.tot_bytes_received >= args.cut_after:
                    # a reset rather than an orderly close: the client's next send fails at once
                    self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
                    self.close()

            handle_read_event = handle_read  # the event loop calls it by this name

        Handler.dtp_handler = CuttingEarly
    if args.mute_after_store:
        class Muting(Handler.dtp_handler):
            def handle_close(self):
                if self.receive:
                    self.cmd_channel.muted = True
                super().handle_close()

        Handler.dtp_handler = Muting
    if args.stop_reading_after:
        class Stopping(Handler.dtp_handler):
            def handle_read(self):
                super().handle_read()
                if self.receive and not self._closed and self.tot_bytes_received >= args.stop_reading_after:
                    self.cmd_channel.muted = True
                    self.del_channel()  # the rest stays in the socket, unread

            handle_read_event = handle_read

        Handler.dtp_handler = Stopping
    server = FTPServer(("127.0.0.1", 0), Handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root")
    p.add_argument("--user", default="user")
    p.add_argument("--password", default="")
    p.add_argument("--perm", default="elradfmwMT", help="pyftpdlib permission letters")
    p.add_argument("--no-rename-over", action="store_true", help="refuse RNTO onto an existing file")
    p.add_argument("--refuse-part", action="store_true", help="answer STOR of a name ending .part with 553")
    p.add_argument("--cut-direct", action="store_true", help="cut every STOR of a name not ending .part")
    p.add_argument("--cut-after", type=int, default=0, help="reset the data connection of a STOR after this many bytes")
    p.add_argument("--mute-after-store", action="store_true", help="say nothing once the data of a STOR arrived")
    p.add_argument("--stop-reading-after", type=int, default=0, help="stop reading a STOR after this many bytes, silently")
    p.add_argument("--journal", help="file that gets one line for each command that changes a file")
    p.add_argument("--no-mlsd", action="store_true", help="answer listings with LIST only")
    p.add_argument("--rate", type=int, default=0, help="bytes a second of every transfer (0: no bound)")
    p.add_argument("--silent", action="store_true", help="accept connections and never answer")
    args = p.parse_args()
    exit_when_parent_goes()
    if args.silent:
        serve_silent()
    else:
        serve_ftp(args)


if __name__ == "__main__":
    main()
