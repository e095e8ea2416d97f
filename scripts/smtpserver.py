#!/usr/bin/python3
"""An SMTP sink on 127.0.0.1 for the tests (Debian's python3-aiosmtpd).

Listens on a free port and prints "PORT <n>" once it does. Every message taken is written to
--out as <n>.json: envelope sender and recipients, the login used, the decoded subject and body,
and each attachment's name and bytes (base64). Recipients given with --refuse are answered 550.
With --user/--password the sink asks for that login (AUTH over the plain connection). It stops
when its standard input closes, so it never outlives the test that started it.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import sys
import threading
import warnings


def exit_when_parent_goes():
    def watch():
        while sys.stdin.buffer.read(4096):
            pass
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--user")
    p.add_argument("--password", default="")
    args = p.parse_args()
    exit_when_parent_goes()
    warnings.simplefilter("ignore")  # AUTH on a plain connection is the point of the test
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    from aiosmtpd.smtp import SMTP, AuthResult

    refused = {a.lower() for a in args.refuse}
    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower() in refused:
                return "550 5.1.1 mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            body = ""
            attachments = []
            for part in msg.walk():
                if part.is_multipart():
                    continue
                if part.get_filename():
                    attachments.append({"name": part.get_filename(),
                                        "bytes": base64.b64encode(part.get_payload(decode=True)).decode()})
                elif part.get_content_type() == "text/plain":
                    body = part.get_content()
            counter[0] += 1
            record = {
                "from": envelope.mail_from,
                "to": envelope.rcpt_tos,
                "login": session.auth_data.login.decode() if session.auth_data else "",
                "subject": str(msg["subject"]),
                "body": body,
                "attachments": attachments,
            }
            path = os.path.join(args.out, "%03d.json" % counter[0])
            with open(path + ".tmp", "w") as f:
                json.dump(record, f)
            os.replace(path + ".tmp", path)
            return "250 Message accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    def factory():
        if args.user:
            return SMTP(Handler(), hostname="sink.test", authenticator=authenticator,
                        auth_required=True, auth_require_tls=False)
        return SMTP(Handler(), hostname="sink.test")

    async def serve():
        server = await asyncio.get_running_loop().create_server(factory, "127.0.0.1", 0)
        print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
        await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
