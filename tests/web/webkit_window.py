# The smallest WebKitGTK browser WebKitWebDriver can drive: one window of
# the size asked for (--size=WIDTHxHEIGHT; MiniBrowser keeps its window at
# least 447 pixels wide, a phone is 390), filled by one web view that the
# driver's automation session is handed. The driver starts it with its
# inspector address in WEBKIT_INSPECTOR_SERVER, which WebKit reads itself.
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import Gtk, WebKit2  # noqa: E402

size = '1280x720'
for argument in sys.argv[1:]:
    if argument.startswith('--size='):
        size = argument[len('--size='):]
width, height = (int(part) for part in size.split('x'))

context = WebKit2.WebContext.get_default()
context.set_automation_allowed(True)
view = WebKit2.WebView(web_context=context, is_controlled_by_automation=True)


def automation_started(_context, session):
    info = WebKit2.ApplicationInfo()
    info.set_name('minehunt-webkit-window')
    info.set_version(1, 0, 0)
    session.set_application_info(info)
    session.connect('create-web-view', lambda _session: view)


context.connect('automation-started', automation_started)
window = Gtk.Window()
window.set_default_size(width, height)
window.add(view)
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
