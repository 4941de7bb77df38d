// Data exchange between a dialog's controls and its members, called from DoDataExchange: with
// m_bSaveAndValidate the members take the controls' values, otherwise the controls show the
// members. A value that does not read back (a number typed wrong) raises the usual message box,
// puts the focus on the control and fails the exchange; later calls then do nothing.
#pragma once

#include "platform/mfc.h"

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of a group; the value is the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
// Binds a control object to the dialog's control the first time (SubclassDlgItem).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
