"""How long after its start a signal can still end the program outright.

    python3 bench/startup/signal_window.py build/program/ReportsBRX [starts] [program folder]

Starts the program (no argument, offscreen) again and again, and watches its main thread in /proc until SIGTERM
is blocked there: from then on the program takes SIGTERM, SIGINT and SIGHUP itself (core/Termination.h); before,
while the system loads its libraries, a signal ends it as any program. Each start is then ended with SIGTERM.
Prints the time from the start (the fork) to that moment over all starts: median, 95th percentile and longest,
with the machine's load average.
"""
import os
import signal
import statistics
import subprocess
import sys
import time


def main():
    program = sys.argv[1]
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    folder = sys.argv[3] if len(sys.argv) > 3 else os.path.dirname(os.path.abspath(program))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", BRX_PROGRAM_DIR=folder)
    bit = 1 << (signal.SIGTERM - 1)
    load = os.getloadavg()[0]
    taken = []
    for _ in range(starts):
        started = time.monotonic()
        p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        after = None
        while after is None:
            try:
                with open("/proc/%d/status" % p.pid) as status:
                    for line in status:
                        if line.startswith("SigBlk:") and int(line.split()[1], 16) & bit:
                            after = time.monotonic() - started
            except FileNotFoundError:
                break
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(30)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        if after is not None:
            taken.append(after * 1000)
    taken.sort()
    print("load average %.1f-%.1f: %d starts, signals taken after median %.1f ms, 95%% %.1f ms, longest %.1f ms"
          % (load, os.getloadavg()[0], len(taken), statistics.median(taken),
             taken[max(0, int(len(taken) * 0.95) - 1)], taken[-1]))


if __name__ == "__main__":
    main()
