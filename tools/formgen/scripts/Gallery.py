# Gallery: every control of the control library on one screen. The ticker scrolls quotes, the
# slider fills the progress bar, the timer blinks the lamp, the print control lays out a small
# quote table (Print preview shows its pages), the sub-form shows two screens of the menu under
# its tabs, and what the user does is told in the status label.
QUOTES = [("005930", "Samsung Elec", "71,500"), ("000660", "SK hynix", "132,000"), ("035420", "NAVER", "201,500"),
          ("005380", "Hyundai Motor", "188,000"), ("051910", "LG Chem", "452,000")]
LAMP = ["#76B041", "#F2C14E"]
beats = 0


def Gallery_OnLoad(self, arg):
    for text in ("KOSPI 2,512.44 +0.8%", "KOSDAQ 845.12 -0.3%", "USD/KRW 1,318.50", "Samsung Elec 71,500"):
        Ticker.AddText(text)
    Page.BeginPaint()
    Page.SetTab(0, 0, "90,200,110")
    Page.SetFont("NanumGothic", 10, 1)
    for column, head in enumerate(("Code", "Name", "Price")):
        Page.TabItem("HTB", column, 0, head, 0, 0, 1, 1, "#DDE6F0")
    Page.SetFont("NanumGothic", 9, 0)
    for row, (code, name, price) in enumerate(QUOTES):
        Page.TabItem("BT", 0, row, code)
        Page.TabItem("BT", 1, row, name)
        Page.TabItem("BT", 2, row, price, 1)
    Page.TabItem("TT", 0, 0, "Quotes as of the close", -1, 0, 3)


def Pulse_OnTimer(self):
    global beats
    beats += 1
    Lamp.BackColor = LAMP[beats % len(LAMP)]


def Volume_OnPosChanged(self, pos):
    Level.CurPos = str(pos)
    Status.Text = "Volume %d" % pos


def Swatch_OnColorChange(self, text, value):
    Status.Text = "Colour %s" % text


def Settle_OnChange(self, text):
    Status.Text = "Settlement date %s" % text


def Trade_OnChange(self, text):
    Status.Text = "Trade time %s" % text


def Phone_OnChange(self, text):
    Status.Text = "Phone %s" % text


def Ticker_OnClick(self, idx, text):
    Status.Text = "Ticker %d: %s" % (idx, text)


def Logo_OnDoubleClick(self):
    Status.Text = "Logo double-clicked"


def Send_OnClick(self):
    Status.Text = "Order %s %s x %s at %s" % ("buy" if Buy.CheckState == 1 else "sell", Symbol.Text,
                                              Quantity.Text, Price.Text)


def PrintPage_OnClick(self):
    Gallery.Print(1)
