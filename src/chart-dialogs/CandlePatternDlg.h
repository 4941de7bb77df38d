// CCandlePatternDlg ("Vantrel.CandlePatternDlg.1"): shows the candle patterns the chart found at
// one bar: each with the picture of its group, the selected pattern's description, and the bars
// around it in a preview chart. It changes nothing in the chart.
#pragma once

#include <memory>
#include <vector>

#include "BitmapRes.h"
#include "PreviewChart.h"
#include "ThessalDialog/ComDialogBase.h"
#include "XMLParser.h"
#include "platform/imagelist.h"
#include "platform/listview.h"
#include "platform/edit.h"

class CSubFrame;

class CCandlePatternDlg : public CComDialogBase {
 public:
  static constexpr UINT IDD = 23014;
  static constexpr int kGroups = 4;

  // One token of the pattern text: a name and its group digit.
  struct Pattern {
    CString name;
    int group;
  };
  // Tokens are separated by line feeds, commas, tabs and blanks; runs of separators give none.
  static std::vector<Pattern> SplitPatterns(const CString& text);
  // The candle-pattern graph's line of a group.
  static int PatternIndexOfGroup(int group);

  explicit CCandlePatternDlg(CWnd* parent);
  ~CCandlePatternDlg() override;

  int SetValueLong(const char* name, long value) override;
  int SetValuePtr(const char* name, void* value) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override;
  void OnDestroy() override;

 private:
  void BuildPreview();
  void LoadPictures();
  void FillList();
  CString FindDescription(int group, const CString& name) const;
  void ShowSelectedDescription();

  CSubFrame* m_pSubFrame = nullptr;
  long m_nArrowIdx = -1;
  long m_nPatternIdx = 0;
  CString m_strPattern;
  CPreviewChart m_preview;
  CListCtrl m_list;
  CEdit m_description;
  CImageList m_images;
  std::vector<std::unique_ptr<CBitmapRes>> m_pictures;
  // Each list item's data points at its description.
  std::vector<std::unique_ptr<CString>> m_descriptions;
  CXMLParser m_files[kGroups];
};
