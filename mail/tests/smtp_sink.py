"""Handler for "python3 -m aiosmtpd -c smtp_sink.SavingHandler FOLDER [USER PASSWORD]".

Saves every accepted message as FOLDER/NNN.eml (the bytes as received), FOLDER/NNN.envelope (the envelope
sender on the first line, then one recipient per line) and FOLDER/NNN.json (the message as Python's own MIME
parser reads it: decoded headers, and per part its type, charset, file name and content in base64, plus every
defect the parser found). Recipients whose address contains "odrzuc" are
refused with 550. When a user and password are given, mail is accepted only after AUTH PLAIN or LOGIN with
them (the server offers AUTH only after STARTTLS, unless "login-without-tls" follows them: then it offers AUTH
on a plain connection too, as a careless server does, and writes FOLDER/login-in-the-clear when a client logs in
there). While FOLDER/hold exists, the answer to a recipient waits (a slow server holding the mail);
FOLDER/holding exists while one waits. In the same way FOLDER/hold-quit holds the answer to QUIT, the mail
accepted, and FOLDER/quitting exists while one waits. FOLDER/connections gets a line for each EHLO.
"""
import asyncio
import base64
import email
import email.policy
import json
import os


class SavingHandler:
    def __init__(self, folder, user=None, password=None, login_without_tls=None):
        self.folder = folder
        self.user = user.encode() if user else None
        self.password = password.encode() if password else None
        self.login_without_tls = login_without_tls == "login-without-tls"
        self.count = 0

    @classmethod
    def from_cli(cls, parser, *args):
        if len(args) not in (1, 3, 4):
            parser.error("usage: FOLDER [USER PASSWORD [login-without-tls]]")
        return cls(*args)

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        with open(os.path.join(self.folder, "connections"), "a") as f:
            f.write(hostname + "\n")
        if self.login_without_tls and not server._tls_protocol:
            # aiosmtpd keeps AUTH for TLS connections; this server gives it away on a plain one.
            server._auth_require_tls = False
            if not any(r.startswith("250-AUTH") for r in responses):
                responses.insert(len(responses) - 1, "250-AUTH LOGIN PLAIN")
        session.host_name = hostname
        return responses

    async def handle_AUTH(self, server, session, envelope, args):
        if not server._tls_protocol:
            open(os.path.join(self.folder, "login-in-the-clear"), "w").close()
        mechanism = args[0].upper()
        if mechanism == "PLAIN":
            raw = base64.b64decode(args[1]) if len(args) > 1 else await server.challenge_auth("")
            parts = raw.split(b"\0")
            user, password = (parts[1], parts[2]) if len(parts) == 3 else (b"", b"")
        elif mechanism == "LOGIN":
            user = base64.b64decode(args[1]) if len(args) > 1 else await server.challenge_auth("Username:")
            password = await server.challenge_auth("Password:")
        else:
            return "504 5.5.4 Unrecognized authentication type"
        if self.user is not None and user == self.user and password == self.password:
            session.authenticated = True
            return "235 2.7.0 Authentication successful"
        return "535 5.7.8 Authentication credentials invalid"

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.user is not None and not session.authenticated:
            return "530 5.7.0 Authentication required"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        hold = os.path.join(self.folder, "hold")
        holding = os.path.join(self.folder, "holding")
        if os.path.exists(hold):
            open(holding, "w").close()
            while os.path.exists(hold):
                await asyncio.sleep(0.02)
            os.remove(holding)
        if "odrzuc" in address:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        hold = os.path.join(self.folder, "hold-quit")
        quitting = os.path.join(self.folder, "quitting")
        if os.path.exists(hold):
            open(quitting, "w").close()
            while os.path.exists(hold):
                await asyncio.sleep(0.02)
            os.remove(quitting)
        return "221 Bye"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%03d" % self.count)
        with open(base + ".envelope.tmp", "w", encoding="utf-8") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(summary(envelope.original_content or envelope.content), f, ensure_ascii=False)
        os.rename(base + ".json.tmp", base + ".json")
        os.rename(base + ".envelope.tmp", base + ".envelope")
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 Message accepted for delivery"


def summary(raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    headers = {}
    for name in ("From", "To", "Cc", "Subject", "Date", "Message-ID", "MIME-Version"):
        if message[name] is not None:
            headers[name] = str(message[name])
    parts = []
    defects = [str(d) for d in message.defects]
    for part in (message.iter_parts() if message.is_multipart() else [message]):
        defects += [str(d) for d in part.defects]
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "disposition": part.get_content_disposition(),
            "data": base64.b64encode(payload).decode(),
        })
    return {"headers": headers, "content_type": message.get_content_type(), "parts": parts, "defects": defects,
            "date_parsed": message["Date"].datetime.isoformat() if message["Date"] is not None else None}
