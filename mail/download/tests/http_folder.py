"""python3 http_folder.py PORT FOLDER: serves FOLDER on 127.0.0.1:PORT as "python3 -m http.server" does (GET
and HEAD, one thread per connection), and misbehaves where a file asks for it:

- a file F beside "F.trickle" (a number of seconds, e.g. 0.2) is sent with its true Content-Length, but one byte
  per that many seconds, as a stalled server sends;
- a file F beside "F.endless" is sent without Content-Length, its content over and over until the client goes
  away, as a server that sends more than any cap;
- a file F beside "F.rate" (a number of bytes a second, e.g. 1100) is sent with its true Content-Length at that
  mean rate, in tenths of a second's worth, as a slow but steady line sends;
- a request for F, when "F.redirect" exists (F itself need not), is answered "302 Found" with the address in
  "F.redirect" as its Location.

Every request's path is appended to FOLDER/requests.log as it arrives.
"""
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def send_head(self):
        with open(os.path.join(self.directory, "requests.log"), "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        path = self.translate_path(self.path)
        if os.path.isfile(path + ".redirect"):
            with open(path + ".redirect", encoding="utf-8") as f:
                location = f.read().strip()
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.misbehaviour = None
            return None
        for kind in ("trickle", "endless", "rate"):
            if os.path.isfile(path) and os.path.isfile(path + "." + kind):
                with open(path + "." + kind, encoding="utf-8") as f:
                    self.misbehaviour = (kind, f.read().strip())
                with open(path, "rb") as f:
                    self.content = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                if kind in ("trickle", "rate"):
                    self.send_header("Content-Length", str(len(self.content)))
                else:
                    self.send_header("Connection", "close")
                    self.close_connection = True
                self.end_headers()
                return None
        self.misbehaviour = None
        return super().send_head()

    def do_GET(self):
        self.misbehaviour = None
        f = self.send_head()
        try:
            if self.misbehaviour is None:
                if f:
                    self.copyfile(f, self.wfile)
                return
            kind, value = self.misbehaviour
            if kind == "trickle":
                for i in range(len(self.content)):
                    self.wfile.write(self.content[i:i + 1])
                    self.wfile.flush()
                    time.sleep(float(value))
            elif kind == "rate":
                # Timed against the start, so the sleeps' own delays do not lower the mean rate.
                rate = float(value)
                step = max(1, int(rate / 10))
                start = time.monotonic()
                for sent in range(0, len(self.content), step):
                    delay = start + sent / rate - time.monotonic()
                    if delay > 0:
                        time.sleep(delay)
                    self.wfile.write(self.content[sent:sent + step])
                    self.wfile.flush()
            else:
                while True:
                    self.wfile.write(self.content)
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            if f:
                f.close()


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = lambda *args, **kwargs: Handler(*args, directory=folder, **kwargs)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
