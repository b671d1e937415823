#!/usr/bin/python3
"""Plays the status-line probe through AT-SPI, as a screen reader meets it.

Finds the application named on the command line on the accessibility bus,
reads the status line through the text interface, presses Spin three times
through its action and checks that every message arrives as a text-changed
event and as the line's text, then presses Exit. Exits 1 on any difference.
"""

import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

STATUS_NAME = "Сообщение автомата"
SPIN_NAME = "Кинуть монету"
EXIT_NAME = "Выход"

# Each spin of the probe's script, with the messages it writes in order.
SPINS = [
    ["Ты выйграл 1 монету!"],
    ["Ты ничего не выйграл!"],
    ["Ты ничего не выйграл!", "У вас нет монет!"],
]


# The longest the client waits for the probe: an idle machine answers at
# once; the limit is for a loaded one (the test scripts' own).
WAIT_SECONDS = float(os.environ.get("VOKARIN_TEST_WAIT_SECONDS", "60"))


def fail(message):
    print("status line over AT-SPI: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds, look):
    """Runs the event loop until look() gives something; returns it, or None
    when the time is up."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        found = look()
        if found is not None and found is not False:
            return found
        if time.monotonic() > deadline:
            return None
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def find_application(name):
    desktop = Atspi.get_desktop(0)

    def look():
        for index in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(index)
            if child is not None and child.get_name() == name:
                return child
        return None

    application = pump(WAIT_SECONDS, look)
    if application is None:
        fail("no application %r on the accessibility bus" % name)
    return application


def find(root, role, name):
    """The first object of the role with the accessible name, depth first."""
    if root.get_role() == role and root.get_name() == name:
        return root
    for index in range(root.get_child_count()):
        child = root.get_child_at_index(index)
        if child is not None:
            hit = find(child, role, name)
            if hit is not None:
                return hit
    return None


def whole_text(accessible):
    if "Text" not in accessible.get_interfaces():
        fail("the status line offers no text interface, only %r" % accessible.get_interfaces())
    count = Atspi.Text.get_character_count(accessible)
    return Atspi.Text.get_text(accessible, 0, count), count


def press(button):
    if "Action" not in button.get_interfaces() or Atspi.Action.get_n_actions(button) < 1:
        fail("%r offers no action" % button.get_name())
    Atspi.Action.do_action(button, 0)


def main():
    if len(sys.argv) != 2:
        fail("usage: status_line_client.py APPLICATION-NAME")
    Atspi.init()
    application = find_application(sys.argv[1])
    status = pump(WAIT_SECONDS, lambda: find(application, Atspi.Role.LABEL, STATUS_NAME))
    if status is None:
        fail("no label %r in the window" % STATUS_NAME)
    spin = find(application, Atspi.Role.PUSH_BUTTON, SPIN_NAME)
    exit_button = find(application, Atspi.Role.PUSH_BUTTON, EXIT_NAME)
    if spin is None or exit_button is None:
        fail("no Spin or Exit button")

    text, count = whole_text(status)
    if (text, count) != ("Кидайте монету", 14):
        fail("the status line reads %r (%d characters) before play" % (text, count))

    inserted = []

    def on_text_changed(event):
        if event.type == "object:text-changed:insert" and event.source.get_name() == STATUS_NAME:
            inserted.append(event.any_data)

    listener = Atspi.EventListener.new(on_text_changed)
    listener.register("object:text-changed")

    heard = []
    for number, messages in enumerate(SPINS, start=1):
        press(spin)
        if not pump(WAIT_SECONDS, lambda: len(inserted) >= len(heard) + len(messages)):
            fail("spin %d: heard %r, expected %r" % (number, inserted[len(heard):], messages))
        heard += messages
        if inserted != heard:
            fail("spin %d: heard %r, expected %r" % (number, inserted, heard))
        text, count = whole_text(status)
        if text != messages[-1] or count != len(messages[-1]):
            fail("spin %d: the status line reads %r (%d characters)" % (number, text, count))

    listener.deregister("object:text-changed")
    press(exit_button)
    print("heard: " + " | ".join(heard))


if __name__ == "__main__":
    main()
