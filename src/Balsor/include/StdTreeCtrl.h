// CStdTreeCtrl ("Standard.TreeCtrl.1"): a tree built from bound fields. "Values" gives the text
// of every item and "Levels" its depth (an item deeper than the one before it is that item's
// child); "Normal Images" and "Selected Images" give image indices. Each update of the bound data
// rebuilds the whole tree. Scripts expand it and hear selection changes and double clicks.
#pragma once

#include <string>

#include "CtrlBindableBase.h"
#include "ImageListRes.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

class IField;

class CStdTreeCtrl : public CTreeCtrl, public CCtrlBindableBase {
 public:
  // Deeper levels count as this one, so that no level can open branches without end.
  static constexpr int kMaxLevel = 99999;

  CStdTreeCtrl();
  ~CStdTreeCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getNormalImage(std::u16string& out);
  virtual int setNormalImage(const std::u16string& text);
  virtual int getSelectedImage(std::u16string& out);
  virtual int setSelectedImage(const std::u16string& text);

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void InitTypeLibrary() override;
  int setBackColor(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;
  void ExpandAll();

 protected:
  // Adds the items from `first` on under `parent` until one is not deeper than parentLevel;
  // returns the index before that item (the caller takes it again).
  int AddToTree(HTREEITEM parent, int first, int parentLevel);
  void RecurseExpandAll(HTREEITEM item, UINT code);
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDblclk();
  void OnSelchanged(const NMTREEVIEW* change);

  int fnExpandAll(void* args, const char* format, void*& result);

 private:
  HTREEITEM InsertAt(HTREEITEM parent, int index);

  CImageListRes m_NormalImage;
  CImageListRes m_SelectedImage;
  IField* m_pLevelsField = nullptr;
  IField* m_pValuesField = nullptr;
  IField* m_pNormalImagesField = nullptr;
  IField* m_pSelectedImagesField = nullptr;
  // What the window draws with; made from the resources when the window is made.
  CImageList m_ilNormal;
  CImageList m_ilSelected;
};
