' Script sample: the same screen in Python, JScript and VBScript (ScriptSample*.xml behave
' alike). A price typed in the edit is added, by the Add button or the Enter key, to the
' multi-valued field Ticks.Price of the data source Store; the labels show the field's values by
' index, the last one, their sum and the count of the history combo.

Sub ScriptSample_OnLoad(self, arg)
  Result.Text = "Ready: " & arg
End Sub

Sub AddButton_OnClick(self)
  AddPrice
End Sub

Sub Input_OnEnter(self)
  AddPrice
End Sub

Sub AddPrice()
  Dim text, prices, count, values, value
  text = Input.Text
  If text = "" Then
    Result.Text = "Type a price first"
    Exit Sub
  End If
  Set prices = Store.GetField("Ticks.Price")
  prices.Add text
  count = CLng(prices.Count)
  History.Append text, "#" & count & " " & text
  History.FindKey text
  For Each value In prices
    If values <> "" Then values = values & ","
    values = values & value
  Next
  Result.Text = values & " (" & prices.Count & " values, last " & prices.Item(count - 1) & ")"
  Total.Text = "Sum " & prices.Sum() & ", history " & History.GetCount()
  Input.Text = ""
  Input.SetFocus
  Application.Trace "Added " & text
End Sub