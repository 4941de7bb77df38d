/*
 * Wraps the pie window as a form control and feeds it slices. Create makes the window and, when
 * there is no initialized script, fills it with sample slices. With an initialized script, Update
 * rebuilds the slices from the fields that FindBindables looked up, so that lookup has to come
 * first.
 */
#include "PieChartCtrl.h"

#include "ControlSupport.h"
#include "Field.h"
#include "IScript.h"
#include "PlugInControls.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"

namespace {

const char kClassId[] = "{775A6B7F-DCD8-4e8a-8A93-36FA3741B793}";
const char kClassName[] = "Diviri.PieChartCtrl.1";

struct Sample {
  const char* key;
  double value;
  DWORD colour;
};
// The values add up to 160, not 100; AddSlice scales them, so 30 becomes 18.75%.
constexpr Sample kSamples[] = {{"Test1", 30, 0x000A0AFF},
                               {"Test2", 40, 0x000AFF0A},
                               {"Test3", 30, 0x00FF0A0A},
                               {"Test4", 30, 0x00FF0AFF},
                               {"Test5", 30, 0x00FFFF0A}};

constexpr plugin::ControlRow kRows[] = {plugin::Row<CPieChartCtrl>(kClassName)};

}  // namespace

CPieChartCtrl::CPieChartCtrl() {
  AddBindable("Value", 1);
  AddBindable("Text", 0);
  DefineClass(kClassId, kClassName);
  RegisterControlClass(kClassName);
}

CPieChartCtrl::~CPieChartCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CPieChartCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CPieChartCtrl::getText, &CPieChartCtrl::setText, "Text");
}

int CPieChartCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strTitle); }

int CPieChartCtrl::setText(const std::u16string& text) {
  m_strTitle = CString(text);
  return 1;
}

BOOL CPieChartCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  // The title is handed over before the window exists, so the first painting can already show it.
  SetTitle(m_strTitle);
  if (!CreateOwnWindow(*this, parent, form, id, kClassName, "", WS_CHILD | WS_VISIBLE)) return 0;
  SetBackColour(m_BackColor);
  if (!m_pScript || !m_pScript->IsInitialized()) {
    RemoveAllSlices();
    for (const Sample& sample : kSamples) AddSlice(sample.key, sample.key, sample.value, sample.colour);
    SetTilt(10);
    // SetThickness measures the client area, hence its place after the window's creation.
    SetThickness(40);
  }
  LOGFONT font{};
  if (CFont* zoomed = m_ZoomFont.GetFont()) zoomed->GetLogFont(&font);
  SetFonts(font);
  return 1;
}

void CPieChartCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  m_pTextField = GetBind("Text");
  m_pValueField = GetBind("Value");
}

// The bound fields become the slices: a text and a value per row, coloured in turn.
int CPieChartCtrl::Update() {
  // Without values, window or initialized script the present slices stay, which also keeps the
  // samples from Create.
  if (!m_pValueField || !m_hWnd || !m_pScript || !m_pScript->IsInitialized()) return 1;
  RemoveAllSlices();
  const int count = static_cast<int>(m_pValueField->GetCount());
  for (int i = 0; i < count; ++i) {
    // The text field is optional and may be shorter than the value field; missing texts fall back
    // to the row number.
    const char* text = m_pTextField && i < static_cast<int>(m_pTextField->GetCount()) ? m_pTextField->GetAtStr(i) : nullptr;
    CString key;
    // Row numbers serve as keys because AddSlice refuses a key already present, and texts may
    // repeat.
    key.Format("%d", i);
    // The palette repeats after five colours, so row 5 has the colour of row 0. Values of zero or
    // less are refused by AddSlice and leave no slice.
    AddSlice(key, text ? CString(text) : key, m_pValueField->GetAtDouble(i),
             kSamples[static_cast<std::size_t>(i) % std::size(kSamples)].colour);
  }
  return 1;
}

ORVEX_CONTROL_PLUGIN(kRows)
