# Login: the user ID and password go to the trading server through the JSON data source; its
# answer becomes the "Login" values the program shows and checks rights by. The password is only
# ever in the request (the data source stars it in packet logs). Enter in the password or on the
# form signs in; Escape or Cancel leaves the program.
LOGIN_VALUES = (("USERID", "User.UserId"), ("USERNAME", "User.UserName"), ("DEPTCODE", "User.DeptCode"),
                ("ROLE", "User.Role"), ("IP", "User.IP"))
busy = False


def sign_in():
    global busy
    if busy:
        return
    if not UserId.Text.strip():
        Status.Text = "Enter your user ID."
        UserId.SetFocus()
        return
    busy = True
    SignIn.Enable = False
    Status.Text = "Signing in..."
    if not LoginDS.SendAndReceive(0):
        done("The sign-in could not be sent; try again.")


def done(text):
    global busy
    busy = False
    SignIn.Enable = True
    Status.Text = text


def Login_OnKeyDown(self, key, sysKey, ctrl):
    if key == 13:
        sign_in()
        return True
    if key == 27:
        self.Close(False, "")
        return True
    return False


def Password_OnEnter(self):
    sign_in()


def SignIn_OnClick(self):
    sign_in()


def Cancel_OnClick(self):
    Login.Close(False, "")


def LoginDS_OnReceived(self):
    for key, name in LOGIN_VALUES:
        field = LoginDS.GetField(name)
        memory.SetValue("Login::" + key, field[0] if field is not None and len(field) > 0 else "")
    done("Signed in.")
    Login.Close(True, "")


def LoginDS_OnError(self, code, text):
    done(text if text else "The sign-in failed (%d)." % code)
    Password.Text = ""
    Password.SetFocus()
