Option Explicit
Dim a, b(3), c(), m(1, 2)
Const K = 5, S = "s" & "t"
Sub Bump(ByRef x, ByVal y)
  x = x + y
End Sub
Function F(n)
  If n <= 1 Then F = 1 Else F = n * F(n - 1)
End Function
On Error Resume Next
For i = 1 To 10 Step 2 : a = a + i : Next
For Each v In Array(1, 2, 3)
  Select Case v
    Case 1, 2 : b(0) = v
    Case Else
      b(1) = v
  End Select
Next
Do While a < 100
  a = a * 2
  If a > 50 Then Exit Do
Loop
While False : Wend
With Host
  .Text = .Text & "x"
  Foo .Value, , 2
End With
ReDim Preserve c(5)
Erase c
Set o = Nothing
x = #2024-01-31 10:20:30# + &HFF - &O17 * 1.5E3 \ 2 Mod 3 ^ -1
y = Not a = b And c Or d Xor e Eqv f Imp g Is Nothing
Call Bump(a, 1)
Bump (a), 2
Err.Raise 1000, "src", "text"
