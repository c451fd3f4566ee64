"""python3 http_folder.py PORT FOLDER: serves FOLDER on 127.0.0.1:PORT as "python3 -m http.server" does (GET
and HEAD, one thread per connection), and misbehaves where a file asks for it:

- a file F beside "F.trickle" (a number of seconds, e.g. 0.2) is sent with its true Content-Length, but one byte
  per that many seconds, as a stalled server sends;
- a file F beside "F.endless" is sent without Content-Length, its content over and over until the client goes
  away, as a server that sends more than any cap.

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
        for kind in ("trickle", "endless"):
            if os.path.isfile(path) and os.path.isfile(path + "." + kind):
                with open(path + "." + kind, encoding="utf-8") as f:
                    self.misbehaviour = (kind, f.read().strip())
                with open(path, "rb") as f:
                    self.content = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                if kind == "trickle":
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
