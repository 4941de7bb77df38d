# Controls: the standard controls on one order screen. Choosing a market or a side, or pressing a
# button, shows what happened in the status label.


def Market_OnSelchange(self, idx, key):
    Status.Text = "Market %s" % key


def Order_OnClick(self):
    Status.Text = "Order %s %s" % (Symbol.Text, Market.GetKey())


def Clear_OnClick(self):
    Symbol.Text = ""
    Status.Text = "Ready"
