x = "open
Sub S(
Function
#2024-
&H