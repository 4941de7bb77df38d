// CUGCTMail: a two-line message list entry in the manner of a mail reader: sender and received
// time on the first line, subject on the second, an item icon, a flag icon that a click toggles
// and an attachment mark. The entry lives in the cell text as up to nine fields joined by the
// vertical tab (item image, sender, received time, subject, flag image, read, two fields kept
// as they are, attachment name).
#pragma once

#include <ctime>

#include "CellType.h"
#include "platform/imagelist.h"

class CUGCTMail : public CUGCellType {
 public:
  struct mailItem {
    int itemImage = -1;
    CString sender;
    CString timeText;
    CString subject;
    int flagImage = -1;
    bool read = false;
    CString seventh;
    std::time_t received = 0;
    bool extra = false;
    CString attachment;
    int eighth = 0;
  };

  CUGCTMail();

  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnRClicked(int col, long row, int updn, RECT* rect, POINT* point) override;

  static mailItem ParseString(CUGCell* cell);
  static mailItem ParseText(const char* text, std::time_t now);
  // The time text of a received time: the hour and minutes when it is today, else the weekday too.
  static CString TimeText(std::time_t received, std::time_t now);
  static CString MakeText(const mailItem& item);
  static void SetString(const mailItem& item, int col, long row, CUGCell* cell, CUGCtrl* grid);
  void SetString(const mailItem& item, int col, long row, CUGCell* cell);

  // Adds a masked image to the item (0) or flag (1) image list: its index, 0 for another list.
  int AddImage(CBitmap* bitmap, int list, COLORREF mask);
  // Replaces a list by the images of the bitmap strip "<id>.bmp" of `width` pixels each.
  bool AddImageList(UINT bitmapId, int width, int list, COLORREF mask);
  void SetAttachmentImage(CBitmap* bitmap) { m_attachment = bitmap; }
  void SetDefaultFlagIndex(int index) { m_flagIndex = index; }
  void SetCheckIndex(int index) { m_checkIndex = index; }
  // Whether the subject fits the first column beside the icons.
  bool DoesTextFit(const mailItem& item, int col);

 private:
  int ImageWidth(const CImageList& list) const;
  bool OnFlag(const RECT& rect, POINT point) const;

  CBrush m_white;
  CBrush m_selection;
  CFont m_font;
  CFont m_boldFont;
  CImageList m_items;
  CImageList m_flags;
  int m_flagIndex = -1;
  int m_checkIndex = -1;
  CBitmap* m_attachment = nullptr;
};
