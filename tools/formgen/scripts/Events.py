# Events: a small screen whose script answers the form's events. OnLoad puts the argument in the
# lamp's tooltip and OnSize the size in the bottom bar's. Keys: 0 to 7 set the frame's border,
# R, G, B colour the lamp, N adds a panel to the form, T starts and stops the tick, whose event
# turns the lamp green, Q closes the form. Handled keys answer True, so they go no further.
COLOURS = {ord("R"): "#D62828", ord("G"): "#2A9D8F", ord("B"): "#264653"}
added = 0


def Events_OnLoad(self, arg):
    Lamp.Tooltip = arg if arg else "no argument"


def Events_OnSize(self, cx, cy, zoom):
    Size.Tooltip = "%d x %d at %d%%" % (cx, cy, zoom)


def Events_OnKeyDown(self, key, sysKey, ctrl):
    if ctrl or sysKey:
        return False
    if ord("0") <= key <= ord("7"):
        Frame.BorderType = str(key - ord("0"))
        return True
    if key in COLOURS:
        Lamp.BackColor = COLOURS[key]
        return True
    if key == ord("N"):
        add_panel(self)
        return True
    if key == ord("T"):
        Tick.Enable = not Tick.Enable
        return True
    if key == ord("Q"):
        self.Close(True, "")
        return True
    return False


def add_panel(form):
    global added
    added += 1
    form.CreateControlByXml(
        '<$element(Standard.Panel.1) Name="Added%d" Left="%d" Top="130" Width="24" Height="24" '
        'BorderType="1" BackColor="#E07A5F" />' % (added, 16 + (added - 1) * 28), "self")


def Tick_OnTimer(self):
    Lamp.BackColor = "#76B041"
