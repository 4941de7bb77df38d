# Containers: pages under tabs, boxes that split their room and a panel that scrolls. Turning a
# page, by a click on its tab or by Ctrl+Tab, shows which page is up in the status label.


def Pages_OnSelchange(self, old, new):
    Status.Text = "Page %d of %d (was %d)" % (new + 1, int(Pages.TabCount), old + 1)


def Send_OnClick(self):
    Status.Text = "Order %s x %s at %s" % (Symbol.Text, Quantity.Text, Price.Text)
