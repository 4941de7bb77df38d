# CodeDown: after the sign-in, the code list of the trading server is fetched once and kept in the
# "Codes" memory namespace (code -> name) for every screen's scripts. When the server cannot give
# it, the user may go on without it (Enter or Continue) or leave the program (Escape).


def CodeDown_OnLoad(self, arg):
    if not CodesDS.SendAndReceive(0):
        CodesDS_OnError(CodesDS, -1, "the request could not be sent")


def CodesDS_OnReceived(self):
    codes, names = CodesDS.GetField("Codes.Code"), CodesDS.GetField("Codes.Name")
    memory.NewMemory("Codes", False)
    for i in range(min(len(codes), len(names))):
        memory.SetValue("Codes::" + codes[i], names[i])
    Status.Text = "%d codes downloaded." % len(codes)
    CodeDown.Close(True, "")


def CodesDS_OnError(self, code, text):
    Status.Text = "No code list: %s" % (text if text else code)
    Continue.Show = True
    Continue.SetFocus()


def Continue_OnClick(self):
    CodeDown.Close(True, "")


def CodeDown_OnKeyDown(self, key, sysKey, ctrl):
    if key == 13 and Continue.Show:
        self.Close(True, "")
        return True
    if key == 27:
        self.Close(False, "")
        return True
    return False
