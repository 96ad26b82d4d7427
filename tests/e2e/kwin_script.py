#!/usr/bin/python3
"""Runs a KWin script (JavaScript, in the file named) in the KWin on the session bus, as a desktop's own scripts run.

Usage: kwin_script.py FILE, with DBUS_SESSION_BUS_ADDRESS naming KWin's session bus. Exits 0 once KWin has run it.
"""
import sys

import dbus

bus = dbus.SessionBus()
scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
# Loaded under its file's path, which is new for every script the tests run.
number = scripting.loadScript(sys.argv[1])
if number < 0:
    sys.exit("KWin did not load " + sys.argv[1])
# start() runs every script loaded and not yet running: this one.
scripting.start()
