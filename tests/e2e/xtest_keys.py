"""Key presses through the X server's XTEST extension, straight from libXtst: the server stamps
each with its own time as it takes it, and the caller learns that moment on time.monotonic()
within a fraction of a millisecond, which an xdotool process started per key cannot give."""
import ctypes
import ctypes.util
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Keyboard:
    def __init__(self):
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def close(self):
        _x11.XCloseDisplay(self.display)

    def _code(self, name):
        code = _x11.XKeysymToKeycode(self.display, _x11.XStringToKeysym(name.encode()))
        if code == 0:
            raise ValueError(f"no key for {name}")
        return code

    def _send(self, code, down):
        before = time.monotonic()
        _xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        _x11.XSync(self.display, 0)
        return (before + time.monotonic()) / 2

    def down(self, name):
        """Presses a key; gives the moment the server took it."""
        return self._send(self._code(name), True)

    def up(self, name):
        return self._send(self._code(name), False)

    def tap(self, name):
        """Presses and releases a key; gives the moment of the press."""
        pressed = self.down(name)
        self.up(name)
        return pressed


def wait_until(moment):
    """Sleeps, then spins, until time.monotonic() reaches `moment`."""
    while time.monotonic() < moment - 0.003:
        time.sleep(0.001)
    while time.monotonic() < moment:
        pass
