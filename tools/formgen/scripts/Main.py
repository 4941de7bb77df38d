# Main: the bundled sample screen. The clock makes the lamp in the header blink; keys 0 to 7 give
# the sample panel the border of that number and R, G, B, W its colour; the status bar's tooltip
# tells the keys and, after a resize, the form's size.
BEAT = ["#F2C14E", "#E4572E", "#17BEBB", "#76B041"]
COLOURS = {ord("R"): "#D62828", ord("G"): "#2A9D8F", ord("B"): "#264653", ord("W"): "#FFFFFF"}
beats = 0


def Main_OnLoad(self, arg):
    Status.Tooltip = arg if arg else "Keys 0-7: border of the sample, R G B W: its colour"


def Main_OnSize(self, cx, cy, zoom):
    Status.Tooltip = "%d x %d at %d%%" % (cx, cy, zoom)


def Main_OnKeyDown(self, key, sysKey, ctrl):
    if ctrl or sysKey:
        return False
    if ord("0") <= key <= ord("7"):
        Sample.BorderType = str(key - ord("0"))
        return True
    if key in COLOURS:
        Sample.BackColor = COLOURS[key]
        return True
    return False


def Clock_OnTimer(self):
    global beats
    beats += 1
    Beat.BackColor = BEAT[beats % len(BEAT)]
