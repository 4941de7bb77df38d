# Quote: Send asks the server for the code in the Code edit through the CAT data source; the
# reply fills the bound edits, and the status line says how the request ended.


def Send_OnClick(self):
    Status.Text = "Sending..."
    QuoteDS.SendAndReceive(0)


def QuoteDS_OnReceived(self):
    Status.Text = "Received"


def QuoteDS_OnError(self, code, text):
    Status.Text = "Error %d: %s" % (code, text)
