// CPropertyTreeCtrl: the tree of the chart layout dialog. It shows one chart's objects with their
// named properties and values, edits a value in place (as text, with the colour combo, or with
// the axis-visibility picker) straight into the chart, and deletes chart objects with Delete.
// Every change reaches the chart at once and the chart repaints; there is no apply step.
#pragma once

#include <unordered_set>

#include "VantrelDialog/ComboBoxColor.h"
#include "platform/treeview.h"

class CPropertyNode;
class CPropertyObject;
class CShChart;

class CPropertyTreeCtrl : public CTreeCtrl {
 public:
  // The control id of the colour combo, a child of the tree.
  static constexpr UINT kColorComboId = 1234;

  CPropertyTreeCtrl() = default;

  void SetChart(CShChart* chart) { m_pChart = chart; }
  CShChart* GetChart() const { return m_pChart; }

  // Applies a value to the selected value item: stores it in the property, runs its setter and
  // repaints the chart. FALSE when the selection is not an editable value.
  BOOL ApplyValue(const CString& value);
  // Asks, then deletes the object an item carries (or clears the property of a value item).
  void DeleteChartItem(HTREEITEM item);

  // The object an item carries: the root and object items; null for property and value items.
  CPropertyObject* GetItemObject(HTREEITEM item) const;
  // For an editable value item: the property it shows, and the object that owns it.
  CPropertyNode* FindEditableNode(HTREEITEM item, CPropertyObject** owner = nullptr) const;
  // Invalidates the chart's whole client area, without erase.
  void RefreshChart();

  CComboBoxColor& GetColorCombo() { return m_cbColor; }

 protected:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // TRUE refuses the tree's own edit box.
  BOOL OnBeginLabelEdit(const NMTVDISPINFO* info);
  void OnEndLabelEdit(const NMTVDISPINFO* info);
  void BeginColorEdit(HTREEITEM item);
  void BeginAxisVisibilityEdit(HTREEITEM item);
  void OnColorComboKillFocus();
  // The chart's delete operation for an object; false when nothing was deleted.
  bool DeleteChartObject(HTREEITEM item, CPropertyObject* object);
  // Items whose object the chart no longer holds go from the tree with their children; true
  // when any went.
  bool DropStaleItems();
  bool DropStaleItems(HTREEITEM first, const std::unordered_set<const CPropertyObject*>& live);

  CShChart* m_pChart = nullptr;
  CComboBoxColor m_cbColor;
};
