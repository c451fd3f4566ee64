"""A slow SMTP server for the tests, on 127.0.0.1 only: python3 slow_smtp.py PORT FOLDER DELAYS

DELAYS is "step=seconds,..." with the steps greeting, EHLO, MAIL, RCPT, DATA, end (the answer to the end of the
message's text) and QUIT, and "*" for every step not named: each answer waits its step's delay. Every accepted
message is saved as FOLDER/NNN.eml; FOLDER/connections gets a line for each connection.
"""
import asyncio
import os
import sys


def main():
    port, folder, delay_list = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    delays = {}
    for item in filter(None, delay_list.split(",")):
        step, seconds = item.split("=")
        delays[step] = float(seconds)
    count = 0

    def delay(step):
        return delays.get(step, delays.get("*", 0.0))

    async def serve(reader, writer):
        nonlocal count
        with open(os.path.join(folder, "connections"), "a") as f:
            f.write("connection\n")

        async def answer(step, text):
            await asyncio.sleep(delay(step))
            writer.write(text.encode() + b"\r\n")
            await writer.drain()

        try:
            await answer("greeting", "220 wolny.example.pl ESMTP")
            while True:
                line = await reader.readline()
                if not line:
                    return
                verb = line.split(b" ")[0].strip().upper().decode("ascii", "replace")
                if verb in ("EHLO", "HELO"):
                    await answer("EHLO", "250-wolny.example.pl\r\n250 8BITMIME")
                elif verb in ("MAIL", "RCPT", "RSET", "NOOP"):
                    await answer(verb, "250 OK")
                elif verb == "DATA":
                    await answer("DATA", "354 End data with <CR><LF>.<CR><LF>")
                    text = b""
                    while True:
                        part = await reader.readline()
                        if not part:
                            return
                        if part in (b".\r\n", b".\n"):
                            break
                        text += part
                    count += 1
                    name = os.path.join(folder, "%03d.eml" % count)
                    with open(name + ".tmp", "wb") as f:
                        f.write(text)
                    os.rename(name + ".tmp", name)
                    await answer("end", "250 Message accepted for delivery")
                elif verb == "QUIT":
                    await answer("QUIT", "221 Bye")
                    return
                else:
                    await answer(verb, "502 Command not implemented")
        except (ConnectionError, asyncio.IncompleteReadError):
            pass
        finally:
            writer.close()

    async def run():
        server = await asyncio.start_server(serve, "127.0.0.1", port)
        async with server:
            await server.serve_forever()

    asyncio.run(run())


if __name__ == "__main__":
    main()
