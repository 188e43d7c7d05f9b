#!/usr/bin/python3
"""A real SMTP server on loopback for Vemo's tests and benchmarks.

aiosmtpd listens on a free port of 127.0.0.1; in front of it a recorder
passes every connection through and keeps the raw bytes of both
directions. Prints "PORT <n>" once it accepts connections and runs until
its standard input ends. Into the directory given it writes, per
connection n (from 1), conn-<n>.c2s (what the client sent) and
conn-<n>.s2c (what the server answered) once the connection has ended,
and per accepted message m (from 1) mail-<m>.eml (the message bytes as
received, after dot-unstuffing) and mail-<m>.env (sender and recipients,
one a line).

The server is strict about line lengths as RFC 5321 asks: a line of the
message longer than 1000 octets with its CR LF is refused ("500 Line too
long"). With --smtputf8 it offers SMTPUTF8 and takes addresses in UTF-8;
without, a command with a byte beyond ASCII is refused ("500 Error: strict
ASCII mode").

With --user and --password it offers AUTH PLAIN and LOGIN over plain TCP
and accepts exactly that pair, read as UTF-8 bytes, as SASL PLAIN (RFC
4616) has it and as servers do; with --anmeldung-latin1 as ISO 8859-1
bytes, as an older server may.

With --stumm it takes every connection and never answers, as a server
that hangs; the connection is recorded once the client gives up.

A slow or failing server: --verzoegern SEK stores each message and only
then waits SEK seconds before its final "250"; --verzoegern-rcpt SEK waits
that long before it answers RCPT; --schliessen stores each message and
closes the connection instead of answering the final dot; --auf-zeichen
stores each message and gives its final "250" only once a file "weiter",
or "weiter-<m>" for the m-th message, is in the directory (the test's
sign, whenever it is ready); --ablehnen
refuses each message at its final dot ("554 Transaction failed") and
stores nothing of it. With --direkt the clients talk to aiosmtpd
itself and no connection is recorded (for measuring). With --zeilenweise
the recorder passes each reply line on in a write of its own and pauses
after every continuation line ("250-..."), so that the lines of a
multi-line reply reach the client in separate TCP segments, the last one
well after the others, as a server or a network may split them.
"""

import argparse
import asyncio
import itertools
import os
import re
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def schreibe(pfad, daten):
    with open(pfad + ".tmp", "wb") as f:
        f.write(daten)
    os.replace(pfad + ".tmp", pfad)


class Ablage:
    def __init__(self, ordner, verzoegern=0.0, verzoegern_rcpt=0.0, schliessen=False, ablehnen=False,
                 auf_zeichen=False):
        self.ordner = ordner
        self.auf_zeichen = auf_zeichen
        self.zaehler = itertools.count(1)
        self.verzoegern = verzoegern
        self.verzoegern_rcpt = verzoegern_rcpt
        self.schliessen = schliessen
        self.ablehnen = ablehnen

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        await asyncio.sleep(self.verzoegern_rcpt)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.ablehnen:
            return "554 Transaction failed"
        nummer = next(self.zaehler)
        basis = os.path.join(self.ordner, "mail-%d" % nummer)
        umschlag = [envelope.mail_from] + list(envelope.rcpt_tos)
        schreibe(basis + ".env", "".join(z + "\n" for z in umschlag).encode("utf-8", "surrogateescape"))
        schreibe(basis + ".eml", envelope.original_content)
        if self.schliessen:
            server.transport.abort()
            return "250 OK"
        await asyncio.sleep(self.verzoegern)
        zeichen = [os.path.join(self.ordner, name) for name in ("weiter", "weiter-%d" % nummer)]
        while self.auf_zeichen and not any(os.path.exists(z) for z in zeichen):
            await asyncio.sleep(0.01)
        return "250 OK"


class StrengerServer(SMTP):
    line_length_limit = 1000


def pruefer(benutzer, passwort):
    # Compares the bytes the client sent with the pair in the server's
    # encoding.
    def pruefe(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == benutzer and auth_data.password == passwort)
        return AuthResult(success=ok, handled=False)
    return pruefe


# A pause long enough for the client to take the lines before it on their
# own.
PAUSE = 0.05


# Passes one direction of a connection on and keeps its bytes in
# mitschnitt; with zeilenweise line by line, as --zeilenweise describes.
async def weiter(leser, schreiber, mitschnitt, zeilenweise=False):
    rest = b""
    try:
        while True:
            daten = await leser.read(65536)
            if not daten:
                break
            mitschnitt.extend(daten)
            if zeilenweise:
                *stuecke, rest = re.split(b"(?<=\n)", rest + daten)
            else:
                stuecke = [daten]
            for stueck in stuecke:
                schreiber.write(stueck)
                await schreiber.drain()
                if zeilenweise and stueck[3:4] == b"-":
                    await asyncio.sleep(PAUSE)
        if rest:
            schreiber.write(rest)
            await schreiber.drain()
    except (ConnectionError, OSError):
        pass
    finally:
        schreiber.close()


async def main():
    warnings.simplefilter("ignore")
    args = argparse.ArgumentParser()
    args.add_argument("ordner")
    args.add_argument("--user")
    args.add_argument("--password", default="")
    args.add_argument("--direkt", action="store_true")
    args.add_argument("--zeilenweise", action="store_true")
    args.add_argument("--smtputf8", action="store_true")
    args.add_argument("--verzoegern", type=float, default=0.0)
    args.add_argument("--verzoegern-rcpt", type=float, default=0.0)
    args.add_argument("--schliessen", action="store_true")
    args.add_argument("--ablehnen", action="store_true")
    args.add_argument("--auf-zeichen", action="store_true")
    args.add_argument("--anmeldung-latin1", action="store_true")
    args.add_argument("--stumm", action="store_true")
    a = args.parse_args()

    ablage = Ablage(a.ordner, a.verzoegern, a.verzoegern_rcpt, a.schliessen, a.ablehnen, a.auf_zeichen)
    optionen = dict(decode_data=False, auth_require_tls=False, hostname="vemo-test",
                    enable_SMTPUTF8=a.smtputf8)
    if a.user is not None:
        kodierung = "latin-1" if a.anmeldung_latin1 else "utf-8"
        optionen["authenticator"] = pruefer(a.user.encode(kodierung), a.password.encode(kodierung))
    loop = asyncio.get_running_loop()
    smtp = await loop.create_server(lambda: StrengerServer(ablage, **optionen), "127.0.0.1", 0)
    smtp_port = smtp.sockets[0].getsockname()[1]
    verbindungen = itertools.count(1)

    async def verbindung(c_leser, c_schreiber):
        basis = os.path.join(a.ordner, "conn-%d" % next(verbindungen))
        c2s, s2c = bytearray(), bytearray()
        if a.stumm:
            try:
                while daten := await c_leser.read(65536):
                    c2s.extend(daten)
            except (ConnectionError, OSError):
                pass
            c_schreiber.close()
            schreibe(basis + ".s2c", b"")
            schreibe(basis + ".c2s", bytes(c2s))
            return
        s_leser, s_schreiber = await asyncio.open_connection("127.0.0.1", smtp_port)
        await asyncio.gather(weiter(c_leser, s_schreiber, c2s),
                             weiter(s_leser, c_schreiber, s2c, a.zeilenweise))
        schreibe(basis + ".s2c", bytes(s2c))
        schreibe(basis + ".c2s", bytes(c2s))

    if a.direkt:
        print("PORT %d" % smtp_port, flush=True)
    else:
        recorder = await asyncio.start_server(verbindung, "127.0.0.1", 0)
        print("PORT %d" % recorder.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)


if __name__ == "__main__":
    asyncio.run(main())
