// CLinePanel: the controls with which both indicator dialogs (the property dialog and the user
// indicator editor) edit the look of one line (title, line type and width, draw type, two
// colours) and a definition's base lines (their list, title, value, line type and width, colour,
// "Add+" and "Del"). The dialog keeps the definition, chooses which line is shown and reacts to
// the edits; the panel shows a line or base line and writes the controls back into one.
#pragma once

#include "ComboBoxLine.h"
#include "VantrelDialog/ComboBoxColor.h"
#include "indicators/ChartPropData.h"
#include "platform/combobox.h"
#include "platform/listbox.h"

class CDataExchange;
class CDialog;

namespace chartdlg {

class CLinePanel {
 public:
  enum : UINT {
    IDC_LINE_CAPTION1 = 21135,  // to 21140: title, type, width, draw type, colour 1, colour 2
    IDC_LINE_TITLE = 21114,
    IDC_LINE_TYPE = 21115,
    IDC_LINE_WIDTH = 21116,
    IDC_DRAW_TYPE = 21117,
    IDC_COLOR1 = 21119,
    IDC_COLOR2 = 21118,
    IDC_BASE_TITLE = 21120,
    IDC_BASE_VALUE = 21124,
    IDC_BASE_TYPE = 21121,
    IDC_BASE_WIDTH = 21122,
    IDC_BASE_COLOR = 21123,
    IDC_BASE_DEL = 21146,
    IDC_BASE_ADD = 21147,
  };
  // Draw types from "Dotted" on; from "ZeroBar" on a line has a second colour.
  static constexpr int kDrawDotted = 1;
  static constexpr int kDrawZeroBar = 2;
  using BaseLines = CArray<CBaseLineProp, const CBaseLineProp&>;

  // The base-line list has another id in each dialog.
  explicit CLinePanel(UINT baseListId) : m_nBaseListId(baseListId) {}

  void DoDataExchange(CDialog* dialog, CDataExchange* dx);
  // Empties the draw-type list and fills it with its six types.
  void FillDrawTypes();

  void ShowLine(const CGraphLineProp& line);
  void ShowColor2(BOOL show);

  void ListBaseLines(const BaseLines& lines);
  // The base line of the selected list entry; null when none is selected.
  CBaseLineProp* SelectedBaseLine(BaseLines& lines);
  // Null shows empty values in the default colour.
  void ShowBaseLine(const CBaseLineProp* line);
  // The edited base-line control (type, width or colour) into the line.
  void StoreBaseStyle(UINT id, CBaseLineProp& line);
  void StoreBaseValue(CBaseLineProp& line);
  // The edited title into the line and its list entry.
  void StoreBaseTitle(CBaseLineProp& line);
  // A new base line before the selected one, with its captions, or at the end with the default
  // captions; the new entry is selected. The caller shows it, then calls FocusBaseTitle.
  void AddBaseLine(BaseLines& lines);
  // The title edit takes the focus with its text selected, ready to be typed over.
  void FocusBaseTitle();

  CComboBox m_drawType;
  CComboBoxLineType m_lineType;
  CComboBoxLineWidth m_lineWidth;
  CComboBoxColor m_color1;
  CComboBoxColor m_color2;
  CListBox m_baseLines;
  CComboBoxLineType m_baseLineType;
  CComboBoxLineWidth m_baseLineWidth;
  CComboBoxColor m_baseColor;

 private:
  UINT m_nBaseListId;
  CDialog* m_pDialog = nullptr;
};

// A base line as "Add+" and an empty selection make it.
CBaseLineProp NewBaseLine();

}  // namespace chartdlg
