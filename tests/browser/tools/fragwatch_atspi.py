#!/usr/bin/python3
"""FragWatch read by assistive technology, end to end.

Under Xvfb with a session bus of its own and the desktop's accessibility bus, FragWatch
runs against a test master and fleet on loopback. Through AT-SPI (pyatspi) the test
presses "Refresh" by its accessible action, waits for the status line to say the refresh
is done, and reads the server list back as a table: its columns, its rows and their
cells, which must be the servers of the fleet as FragWatch lists them.

Runs with the system's python3 (pyatspi is Debian's). Exits 77, skipped, when the
accessibility bus, pyatspi or Xvfb is missing.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
FLEET_ADDRESS = "127.0.97.1"
MASTER = "127.0.96.1:27950"
SERVERS = 8
HEADERS = ["Server Name", "Ping", "In", "Game Mod", "Map Name"]


def missing_tools():
    missing = [tool for tool in ("Xvfb", "dbus-run-session") if not shutil.which(tool)]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi2-core")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    return missing


def wait_for(what, condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def start_network(scratch, fleet, master):
    """A fleet and a master that end when this process's end closes their input."""
    hold_r, hold_w = os.pipe()
    procs = []
    servers = os.path.join(scratch, "servers.txt")
    for command, log in (
        ([fleet, "--address", FLEET_ADDRESS, "--port", "27960", "--count", str(SERVERS),
          "--list", servers, "--exit-on-eof"], "fleet.log"),
        ([master, "--listen", MASTER, "--servers", servers, "--exit-on-eof"], "master.log"),
    ):
        out = open(os.path.join(scratch, log), "w")
        procs.append(subprocess.Popen(command, stdin=hold_r, stdout=out))
        path = os.path.join(scratch, log)
        wait_for(log + " ready", lambda: open(path).read().startswith("ready"), 20)
    os.close(hold_r)
    return procs, hold_w


def start_fragwatch(scratch, suite):
    folder = os.path.join(scratch, "suite")
    shutil.copytree(suite, folder)
    config = os.path.join(scratch, "config", "FragSuite")
    os.makedirs(config)
    game = os.path.join(scratch, "no-game")
    with open(game, "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(game, 0o755)
    with open(os.path.join(config, "FragWatch.ini"), "w") as f:
        f.write("[NetWork]\nMaster=%s\nProtocol=71\nLanSearch=0\n\n[Network]\nPunkBuster=0\n\n"
                "[Paths]\nQuake3=Z:%s\n" % (MASTER, game.replace("/", "\\\\")))
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               HOME=os.path.join(scratch, "home"), QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    os.makedirs(env["HOME"])
    log = open(os.path.join(scratch, "fragwatch.log"), "w")
    return subprocess.Popen([os.path.join(folder, "FragWatch.exe")], env=env, stdout=log,
                            stderr=subprocess.STDOUT)


def find(root, role, name=None):
    import pyatspi
    return pyatspi.findDescendant(
        root, lambda a: a is not None and a.getRoleName() == role
        and (name is None or a.name == name))


def press(button):
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise AssertionError("no press action among %s" % names)


def read_table(table):
    t = table.queryTable()
    headers = [t.getColumnDescription(c) for c in range(t.nColumns)]
    rows = [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]
    return headers, rows


def check(app):
    table = wait_for("the server list", lambda: find(app, "table", "Servers"), 20)
    refresh = find(app, "push button", "Refresh")
    status = find(app, "label")
    assert refresh is not None, "no push button named Refresh"
    assert status is not None, "no status label"
    print("before: status %r, %d rows" % (status.name, table.queryTable().nRows))

    press(refresh)
    wait_for("the refresh to start",
             lambda: find(app, "push button", "Stop") or status.name.startswith("Done,"), 20)
    done = wait_for("the refresh to end",
                    lambda: status.name if status.name.startswith("Done,") else None, 120)
    print("after: status %r" % done)
    met = int(re.search(r"(\d+) Met criteria", done).group(1))

    headers, rows = read_table(table)
    for row in rows:
        print("row: %s" % " | ".join(row))
    assert headers == HEADERS, headers
    assert len(rows) == met == SERVERS, (len(rows), met)
    names = sorted(row[0] for row in rows)
    assert names == sorted("Fleet server %d" % i for i in range(SERVERS)), names
    for row in rows:
        assert re.fullmatch(r"\d+", row[1]), row
        assert re.fullmatch(r"\d+/\d+", row[2]), row
        assert row[3] and row[4], row
    selected = [r for r in range(len(rows)) if table.queryTable().isRowSelected(r)]
    assert len(selected) == 1, selected


def dump(node, depth=0):
    """The accessible tree as the test saw it, for a failure's report."""
    if node is None or depth > 8:
        return
    print("%s%s %r (%d children)" % ("  " * depth, node.getRoleName(), node.name,
                                      node.childCount))
    if node.getRoleName() != "table":
        for child in node:
            dump(child, depth + 1)


def inner(args):
    import pyatspi
    scratch = tempfile.mkdtemp(prefix="fragwatch-atspi.")
    procs, hold = start_network(scratch, args.fleet, args.master)
    fragwatch = start_fragwatch(scratch, args.suite)
    app = None
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for("FragWatch on the accessibility bus", lambda: next(
            (a for a in desktop if a is not None and a.name == "FragWatch"), None), 60)
        check(app)
        print("PASS")
        return 0
    except AssertionError as e:
        print("FAIL: %s" % e)
        if app is not None:
            dump(app)
        with open(os.path.join(scratch, "fragwatch.log")) as f:
            print(f.read())
        return 1
    finally:
        fragwatch.terminate()
        fragwatch.wait(20)
        os.close(hold)
        for p in procs:
            p.wait(20)
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--suite", required=True)
    parser.add_argument("--fleet", required=True)
    parser.add_argument("--master", required=True)
    parser.add_argument("--inner", action="store_true")
    args = parser.parse_args()
    if args.inner:
        return inner(args)
    missing = missing_tools()
    if missing:
        print("skipped: needs %s (scripts/setup installs them)" % ", ".join(missing))
        return SKIPPED
    # A display, a session bus and an accessibility bus of the test's own. Xvfb picks a
    # free display itself: a number chosen beforehand races the other tests' displays.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    try:
        display = xvfb.stdout.readline().decode().strip()
        if not display.isdigit():
            print("FAIL: Xvfb did not start")
            return 1
        env = dict(os.environ, DISPLAY=":" + display)
        env.pop("XAUTHORITY", None)
        return subprocess.call(["dbus-run-session", "--", "/usr/bin/python3",
                                os.path.abspath(__file__), "--inner", "--suite", args.suite,
                                "--fleet", args.fleet, "--master", args.master], env=env)
    finally:
        xvfb.terminate()
        xvfb.wait(20)


if __name__ == "__main__":
    sys.exit(main())
