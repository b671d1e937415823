#!/usr/bin/env python3
"""The game window's behaviours, played as a player plays them: real key
presses of the X server (xdotool, through XTEST) under a real window manager,
read back from the counter files and from the screen (xwd). One table of
cases, run against either window, on the X display the caller started
(window_behaviour_test.sh, with the tests' shared X session) for the cases
of one desktop, its screen size and window manager:

    window_behaviour_test.py --desktop 640x480:openbox --qt PROGRAM
    window_behaviour_test.py --desktop 640x480:openbox --wine PROGRAM.exe \
        --prefix WINEPREFIX --redraw REDRAW.exe

The Qt window runs on the xcb platform; the Windows window runs under wine in
a prefix of its own (made on the first run), whose wine server is ended with
each desktop, so that the next one's display is found. REDRAW.exe repaints a
Windows window from scratch, to compare the screen with.
"""

import argparse
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

# Generous for a busy machine (the tests' shared wait, doubled): the first
# window of a fresh wine prefix waits for its font cache.
PATIENCE = 2 * int(os.environ.get("VOKARIN_TEST_WAIT_SECONDS", "60"))

# The design at 96 pixels per inch (window/common/design.h): where the pay
# table's columns are in the client area, and the window's designed place.
COMBINATIONS = (208, 16, 41, 185)
PRIZES = (243, 16, 49, 185)
STATUS = (48, 192, 200 - 48, 20)  # from the status line to the pay table's frame
DESIGNED_PLACE = (369, 286)

# An odds counter so high that a win, which would pay coins and prolong the
# play, is all but impossible: every spin loses.
LOSING_COUNTER = "1000000000"


class Failure(Exception):
    pass


def run(*command, check=True, timeout=PATIENCE, **options):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(command)}: {result.stderr.strip() or result.returncode}")
    return result.stdout


def wait_for(condition, what, seconds=PATIENCE):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"{what} within {seconds} s")


class Desktop:
    """The X display the caller started, of the given size, with the window
    manager named ("none" for a bare X server)."""

    def __init__(self, size, manager):
        self.display = os.environ.get("DISPLAY", "")
        if not self.display:
            raise Failure("no X display: run window_behaviour_test.sh")
        self.width, self.height = (int(n) for n in size.split("x"))
        self.managed = manager != "none"

    def focus(self, window):
        """Gives the window the keyboard: through the window manager, or
        directly on a bare X server, where nothing else would."""
        if self.managed:
            run("xdotool", "windowactivate", "--sync", window)
        else:
            run("xdotool", "windowfocus", "--sync", window)

    def work_area(self):
        """The screen without the window manager's panels: x, y, width,
        height."""
        values = run("xprop", "-root", "_NET_WORKAREA", check=False).partition("=")[2]
        numbers = [int(n) for n in values.split(",") if n.strip()]
        return tuple(numbers[:4]) if len(numbers) >= 4 else (0, 0, self.width, self.height)


class QtWindow:
    name = "qt"
    # The window places its frame as the window manager reports it.
    frame_slack = 0

    def __init__(self, options):
        self.program = os.path.realpath(options.qt)

    def prepare(self, desktop):
        pass

    def start(self, folder):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        # The platform's own libraries keep allocations to the end; the
        # offscreen suites check the program's memory.
        environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        return subprocess.Popen([self.program], cwd=folder, env=environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def repaint(self, window):
        """What the window draws from scratch: Qt draws every change into its
        backing store whole, and a window shown again is drawn from it."""
        run("xdotool", "windowminimize", "--sync", window)
        run("xdotool", "windowactivate", "--sync", window)

    def finish(self):
        pass


class WineWindow:
    name = "wine"
    # The window places its frame as wine computes it, which differs from
    # the one the window manager draws by a few pixels.
    frame_slack = 4

    def __init__(self, options):
        self.program = os.path.realpath(options.wine)
        self.redraw = os.path.realpath(options.redraw)
        self.environment = dict(os.environ, WINEPREFIX=os.path.realpath(options.prefix),
                                WINEDEBUG="-all", LC_ALL="C.UTF-8",
                                WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")

    def prepare(self, desktop):
        # The prefix's wine server finds this display; a prefix of the
        # suite's own, so that no other test's server has another one.
        self.environment["DISPLAY"] = desktop.display
        self.finish()
        run("wine", "wineboot", "--init", env=self.environment, timeout=600)

    def start(self, folder):
        return subprocess.Popen(["wine", self.program], cwd=folder, env=self.environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def repaint(self, window):
        run("wine", self.redraw, "Vokarin v1.1", env=self.environment)

    def finish(self):
        run("wineserver", "-k", env=self.environment, check=False)
        run("wineserver", "-w", env=self.environment, check=False)


class Game:
    """One run of the game in a folder of its own, with counter files."""

    def __init__(self, window, desktop, work, bank="7", spread=LOSING_COUNTER):
        self.desktop = desktop
        self.folder = tempfile.mkdtemp(dir=work)
        for name, text in (("data.dm", bank), ("via.pb", spread)):
            with open(os.path.join(self.folder, name), "w", encoding="ascii") as file:
                file.write(text + "\n")
        self.process = window.start(self.folder)
        self.id = None

    def counters(self):
        texts = []
        for name in ("data.dm", "via.pb"):
            with open(os.path.join(self.folder, name), encoding="ascii") as file:
                texts.append(file.read().strip())
        return tuple(texts)

    def find(self, title):
        return wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$",
                                    check=False).split(), f"a window '{title}'")[0]

    def answer_stake(self, roubles):
        dialog = self.find("Добро пожаловать!")
        self.desktop.focus(dialog)
        time.sleep(0.5)
        run("xdotool", "type", "--delay", "50", roubles)
        run("xdotool", "key", "Return")
        self.id = self.find("Vokarin v1.1")
        self.desktop.focus(self.id)
        # The window takes its first key once it has the focus.
        time.sleep(1)

    def keys(self, *keys, delay=100):
        run("xdotool", "key", "--delay", str(delay), *keys)

    def hold(self, key, seconds):
        run("xdotool", "keydown", key)
        time.sleep(seconds)
        run("xdotool", "keyup", key)

    def running(self):
        return self.process.poll() is None

    def expect_running(self, why, seconds=0.5):
        time.sleep(seconds)
        if not self.running():
            raise Failure(f"the game ended: {why}")

    def expect_ended(self, why):
        try:
            self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end: {why}") from None
        if self.process.returncode != 0:
            raise Failure(f"the game ended with status {self.process.returncode}")

    def expect_counters(self, bank, spread):
        if self.counters() != (bank, spread):
            raise Failure(f"counters {self.counters()}, wanted {(bank, spread)}")

    def close(self):
        if self.running():
            self.process.kill()
            self.process.wait()


def capture(window):
    """The window's client area as rows of (red, green, blue), from xwd."""
    data = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True,
                          check=True, timeout=PATIENCE).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if bits_per_pixel != 32:
        raise Failure(f"xwd gave {bits_per_pixel} bits a pixel")
    start = header_size + 12 * colours
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        pixels = struct.unpack(f"{order}{width}I", line)
        rows.append([tuple((p & m) >> s for m, s in zip(masks, shifts)) for p in pixels])
    return rows


def region(image, box, scale):
    left, top, width, height = (round(n * scale) for n in box)
    return [row[left:left + width] for row in image[top:top + height]]


def text_rows(image):
    """Lines of navy text on the olive pay table: bands of pixel rows holding
    ink, a band going on over the gap of a glyph's thin strokes."""
    bands, gap = 0, None
    for row in image:
        inked = any(b > 60 and b > r + 40 and b > g + 40 for r, g, b in row)
        if inked:
            if gap is None or gap > 3:
                bands += 1
            gap = 0
        elif gap is not None:
            gap += 1
    return bands


def frame_of(window, desktop):
    """The frame's x, y, width and height, from the client's place and the
    extents the window manager reports; on a bare X server the client's."""
    info = run("xwininfo", "-id", window)
    value = {}
    for line in info.splitlines():
        key, _, text = line.strip().partition(":")
        value[key] = text.strip()
    extents = run("xprop", "-id", window, "_NET_FRAME_EXTENTS").partition("=")[2]
    if desktop.managed and not extents.strip():
        return None
    left, right, top, bottom = (int(n) for n in extents.split(",")) if desktop.managed else (
        0, 0, 0, 0)
    return (int(value["Absolute upper-left X"]) - left, int(value["Absolute upper-left Y"]) - top,
            int(value["Width"]) + left + right, int(value["Height"]) + top + bottom)


# The cases. Each gets a fresh game on the desktop; stakes of 15 roubles buy
# three coins.

def space_and_enter_spin(game, window, desktop):
    game.answer_stake("15")
    game.keys("space")
    game.keys("Return")
    game.keys("KP_Enter")
    game.expect_running("three spins, then the quiet time")
    time.sleep(1)
    # Only if all three spun is the focus on Exit now.
    game.keys("Return")
    game.expect_ended("a deliberate Enter after the last coin")
    game.expect_counters("10", "999999997")


def tab_walks_the_designed_order_to_exit(game, window, desktop):
    game.answer_stake("15")
    # Spin, the display, the coins, the prizes, the combinations, Exit.
    game.keys("Tab", "Tab", "Tab", "Tab", "Tab")
    game.keys("space")
    game.expect_ended("Space on Exit, five Tabs from Spin")
    game.expect_counters("7", "1000000000")


def shift_tab_walks_back_through_the_pay_table(game, window, desktop):
    game.answer_stake("15")
    game.keys("Tab", "Tab", "Tab", "Tab", "Tab")
    game.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    # Back on Spin: Space spins.
    game.keys("space")
    game.expect_running("Space back on Spin")
    game.keys("shift+Tab")
    game.keys("Return")
    game.expect_ended("Enter on Exit, one Shift+Tab from Spin")
    game.expect_counters("8", "999999999")


def held_enter_plays_the_coins_away_and_never_leaves(game, window, desktop):
    game.answer_stake("15")
    game.hold("Return", 3)
    game.expect_running("a held Enter")
    game.expect_counters("7", "1000000000")
    time.sleep(1)
    game.keys("Return")
    game.expect_ended("a deliberate Enter later")
    game.expect_counters("10", "999999997")


def hammered_space_plays_the_coins_away_and_never_leaves(game, window, desktop):
    game.answer_stake("15")
    game.keys(*["space"] * 14, delay=150)
    game.expect_running("Space struck again and again")
    time.sleep(1)
    game.keys("space")
    game.expect_ended("a deliberate Space later")
    game.expect_counters("10", "999999997")


def repeat_of_a_key_first_pressed_on_exit_does_not_leave(game, window, desktop):
    game.answer_stake("5")  # one coin
    # Pressed at once after the focus came to Exit (one xdotool command, so
    # that no start-up of a second one comes between) and held well past the
    # quiet time: the first press and all its repeats are the spinning's.
    run("xdotool", "key", "space", "keydown", "Return", "sleep", "2.5", "keyup", "Return")
    game.expect_running("a key pressed right after the last coin, held")
    time.sleep(1)
    game.keys("Return")
    game.expect_ended("a deliberate Enter later")
    game.expect_counters("8", "999999999")


def status_line_is_drawn_whole_after_each_spin(game, window, desktop):
    game.answer_stake("15")
    for spin in range(3):
        game.keys("space")
        time.sleep(1)
        shown = region(capture(game.id), STATUS, 1)
        window.repaint(game.id)
        time.sleep(1)
        if region(capture(game.id), STATUS, 1) != shown:
            raise Failure(f"after spin {spin + 1} the status line differs from a full repaint")


def all_eight_pay_rows_are_on_the_screen(game, window, desktop):
    game.answer_stake("15")
    image = capture(game.id)
    for name, column in (("combinations", COMBINATIONS), ("prizes", PRIZES)):
        rows = text_rows(region(image, column, 1))
        if rows != 8:
            raise Failure(f"the {name} column shows {rows} rows, not 8")


def frame_is_on_the_screen(game, window, desktop):
    game.answer_stake("15")

    area_x, area_y, area_width, area_height = desktop.work_area()

    def on_axis(start, length, area_start, area_length, designed):
        # Wholly on the work area where it fits, else its start (the title
        # bar) on it; as near the designed place as that allows, within the
        # few pixels by which the window's idea of its frame may differ.
        end = area_start + area_length
        wanted = max(area_start, min(designed, end - length))
        inside = start >= area_start and (start + length <= end or length > area_length)
        return inside and abs(start - wanted) <= window.frame_slack

    def placed():
        frame = frame_of(game.id, desktop)
        if frame is None:
            return None
        x, y, width, height = frame
        return frame if (on_axis(x, width, area_x, area_width, DESIGNED_PLACE[0]) and
                         on_axis(y, height, area_y, area_height, DESIGNED_PLACE[1])) else None

    try:
        wait_for(placed, "the frame at its designed place kept on the screen", 20)
    except Failure:
        raise Failure(f"frame {frame_of(game.id, desktop)} on the work area "
                      f"{desktop.work_area()}") from None


# Name, screen, window manager, case.
CASES = [
    ("SpaceAndEnterSpin", "640x480", "openbox", space_and_enter_spin),
    ("TabWalksTheDesignedOrderToExit", "640x480", "openbox",
     tab_walks_the_designed_order_to_exit),
    ("ShiftTabWalksBackThroughThePayTable", "640x480", "openbox",
     shift_tab_walks_back_through_the_pay_table),
    ("HeldEnterPlaysTheCoinsAwayAndNeverLeaves", "640x480", "openbox",
     held_enter_plays_the_coins_away_and_never_leaves),
    ("HammeredSpacePlaysTheCoinsAwayAndNeverLeaves", "640x480", "openbox",
     hammered_space_plays_the_coins_away_and_never_leaves),
    ("RepeatOfAKeyFirstPressedOnExitDoesNotLeave", "640x480", "openbox",
     repeat_of_a_key_first_pressed_on_exit_does_not_leave),
    ("StatusLineIsDrawnWholeAfterEachSpin", "640x480", "openbox",
     status_line_is_drawn_whole_after_each_spin),
    ("AllEightPayRowsAreOnTheScreen", "640x480", "openbox", all_eight_pay_rows_are_on_the_screen),
    ("FrameIsWhollyOnASmallScreen", "640x480", "openbox", frame_is_on_the_screen),
    ("TitleBarIsOnAScreenTooLowForTheFrame", "800x360", "openbox", frame_is_on_the_screen),
    # The Linux window's promise. Wine's own frame handling does not follow:
    # under icewm it maps a window with a program-given place, which icewm
    # keeps on the work area by the client area and title bar, leaving the
    # frame's top border above the screen; on a bare X server it keeps room
    # for a title bar that nothing draws, pushing the client area down.
    ("FrameIsWhollyOnASmallScreenUnderIcewm", "640x480", "icewm", frame_is_on_the_screen),
    ("TitleBarIsOnAScreenTooLowForTheFrameUnderIcewm", "800x360", "icewm",
     frame_is_on_the_screen),
    # No window manager: no frame, the client area placed as the frame would be.
    ("WindowIsWhollyOnAScreenTooLowWithoutAWindowManager", "800x360", "none",
     frame_is_on_the_screen),
]

# Cases that only one of the windows plays.
ONLY = {name: "qt" for name in ("FrameIsWhollyOnASmallScreenUnderIcewm",
                                "TitleBarIsOnAScreenTooLowForTheFrameUnderIcewm",
                                "WindowIsWhollyOnAScreenTooLowWithoutAWindowManager")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--desktop", required=True, metavar="SIZE:MANAGER",
                        help="the cases of this desktop, on the display started for it")
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--qt", metavar="PROGRAM")
    which.add_argument("--wine", metavar="PROGRAM_EXE")
    parser.add_argument("--prefix", help="the wine prefix the suite plays in")
    parser.add_argument("--redraw", help="the program that repaints a Windows window")
    parser.add_argument("--case", help="run only this case")
    options = parser.parse_args()
    if options.wine and (not options.prefix or not options.redraw):
        parser.error("--wine needs --prefix and --redraw")
    size, _, manager = options.desktop.partition(":")

    window = WineWindow(options) if options.wine else QtWindow(options)
    desktop = Desktop(size, manager)
    failed = []
    with tempfile.TemporaryDirectory() as work:
        window.prepare(desktop)
        try:
            for name, case_size, case_manager, case in CASES:
                if (case_size, case_manager) != (size, manager) or (
                        options.case and options.case != name) or ONLY.get(
                            name, window.name) != window.name:
                    continue
                game = Game(window, desktop, work)
                try:
                    case(game, window, desktop)
                    print(f"ok {window.name}.{name}", flush=True)
                except (Failure, subprocess.SubprocessError) as failure:
                    print(f"FAILED {window.name}.{name}: {failure}", flush=True)
                    failed.append(name)
                finally:
                    game.close()
        finally:
            window.finish()
    return 1 if failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
