/*
 * A form control that shows bound data in a chart whose look comes from a template file. Setting
 * the template loads title, colours and series; FindBindables looks up the bound fields, and
 * Update copies their values into the first series and repaints. Update needs a series to write
 * to, and loading another template discards the points until the next Update.
 */
#include "KitChartCtrl.h"

#include "ControlSupport.h"
#include "Field.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "PlugInControls.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/path.h"

namespace {

const char kClassId[] = "{433FBEAD-2D20-4db6-808F-20C68184B96A}";
const char kClassName[] = "Diviri.ChartCtrl.1";
const char kWindowClass[] = "KitChartControl";
// The position matters: m_fields uses the same indexes, with the labels at 0 and the values from 1
// on.
constexpr const char* kItemNames[CKitChartCtrl::kItems] = {"X-AXIS", "Series1", "Series2", "Series3", "Series4", "Series5"};

constexpr plugin::ControlRow kRows[] = {plugin::Row<CKitChartCtrl>(kClassName)};

CString TemplateFolder() { return CMemoryImpl::GetValue("Directory", "Data") + "/ExtChart"; }

}  // namespace

CKitChartCtrl::CKitChartCtrl() {
  for (const char* item : kItemNames) AddBindable(item, 0);
  DefineClass(kClassId, kClassName);
  RegisterControlClass(kWindowClass);
}

CKitChartCtrl::~CKitChartCtrl() {
  // Done here, while the object is still whole, so that messages sent during destruction still
  // reach this class's overrides.
  if (m_hWnd) DestroyWindow();
}

void CKitChartCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  AddProperty("TemplateFile", "Template", "i", EDITOR_FILE, TemplateFolder().c_str(),
              "xml Files (*.xml)|*.xml|All Files (*.*)|*.*||", &CKitChartCtrl::getTemplateFile,
              &CKitChartCtrl::setTemplateFile, "Data File");
}

int CKitChartCtrl::getTemplateFile(std::u16string& out) { return ReturnStr(out, m_strTemplate); }

// Returns 1 when the name is accepted and 0 when it is refused or the file does not load. The name
// is stored first, so getTemplateFile returns it even after a failure.
int CKitChartCtrl::setTemplateFile(const std::u16string& text) {
  m_strTemplate = CString(text);
  // An empty name counts as success and leaves the loaded look as it is.
  if (m_strTemplate.IsEmpty()) return 1;
  // The name comes from the form or a script: a template is read from the templates' folder
  // only, as images are from theirs.
  CString path;
  if (!orvex::path::ConfinedJoin(TemplateFolder(), orvex::path::Normalize(m_strTemplate),
                                 orvex::path::NameRule::RelativePath, path)) {
    ORVEX_LOG(CLog::Error, "Chart template %s is not a file of the folder %s", m_strTemplate.c_str(),
              TemplateFolder().c_str());
    return 0;
  }
  CString error;
  if (!Content().LoadFromFile(path, &error)) {
    // The chart keeps its look; the failure is said, not passed off as done.
    ORVEX_LOG(CLog::Error, "Chart template %s not loaded: %s", path.c_str(), error.c_str());
    return 0;
  }
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

BOOL CKitChartCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  return CreateOwnWindow(*this, parent, form, id, kWindowClass, "Chart",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP);
}

void CKitChartCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  for (int i = 0; i < kItems; ++i) AddBindable(kItemNames[i], i == 0);
  m_strDefaultItem = kItemNames[0];
  if (!m_pScript || !m_pScript->IsInitialized()) return;
  // An entry may be null when nothing is bound to its item, so Update tests each one before use.
  for (int i = 0; i < kItems; ++i) m_fields[i] = GetBind(kItemNames[i]);
}

// The first series takes every bound value series' points, labelled by the X-AXIS values.
int CKitChartCtrl::Update() {
  if (!m_hWnd || Content().series.empty()) return 1;
  std::vector<KitChartPoint>& points = Content().series.front().points;
  points.clear();
  // Without an X-AXIS field the series stays empty, even if value fields are bound, because the
  // labels' count sets the number of rows.
  if (IField* labels = m_fields[0]) {
    for (int i = 0; i < static_cast<int>(labels->GetCount()); ++i) {
      const char* label = labels->GetFmtAt(i);
      // Values of one row go in side by side under the same label: two rows with Series1 and
      // Series2 bound give four points, in the order row 0 Series1, row 0 Series2, row 1 Series1,
      // row 1 Series2.
      for (int k = 1; k < kItems; ++k)
        if (IField* values = m_fields[k]) points.push_back({label ? CString(label) : CString(), values->GetAtDouble(i)});
    }
  }
  Invalidate(FALSE);
  return 1;
}

ORVEX_CONTROL_PLUGIN(kRows)
