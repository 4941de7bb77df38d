Sub Button1_OnClick(self)
  Select Case self.Text
    Case "a", 