Option Explicit
Class Position
  Private m_code, m_fills(3), m_log()
  Public Side
  Private Sub Class_Initialize() : m_code = "" : End Sub
  Private Sub Class_Terminate() : Side = Empty : End Sub
  Public Default Property Get Code() : Code = m_code : End Property
  Public Property Let Code(v) : m_code = UCase(v) : End Property
  Public Property Set Owner(o) : Set Me.Side = o : Exit Property : End Property
  Public Function Describe(ByVal n) : Describe = Side & " " & Me.Code & n : End Function
End Class
Dim p, re, d, f
Set p = New Position
p.Code = "005930"
Set re = New RegExp
re.Pattern = "(\d+)"
Set d = CreateObject("Scripting.Dictionary")
d(p.Code) = re.Replace(p.Describe(1), "[$1]")
Set f = GetRef("Handler")
ExecuteGlobal "Sub Later() : x = Eval(""1 + 2"") : End Sub"
Execute "Later"
Sub Handler(self) : Set p = Nothing : End Sub
