// Image lists: a row of equal-sized images, each with an optional mask, drawn by index into any
// DC (transparent where masked, blended for selected and drop-target looks), the images a tree,
// list, tab and tool bar show. Masks come from a mask bitmap or from a key colour (by convention
// magenta, RGB(255,0,255)); strips load from bitmap files or from "<id>.bmp" on the resource
// path. Also the drag image that follows the mouse over a locked window, and CImageList.
// Images are kept at 32 bits per pixel whatever colour depth the list was created with.
#pragma once

#include "platform/mfc.h"

// ImageList_Create flags
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

// Draw styles
#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_OVERLAYMASK 0x00000F00
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50

// ImageList_LoadImage
#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000

struct IMAGEINFO {
  HBITMAP hbmImage;  // a copy of the image strip, valid until the next change of the list
  HBITMAP hbmMask;   // monochrome mask, white where transparent; NULL when no image has a mask
  int Unused1;
  int Unused2;
  RECT rcImage;
};
using LPIMAGEINFO = IMAGEINFO*;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
// Each adds as many images as the bitmap is wide (whole images only); returns the index of the
// first, or -1. The list keeps copies: the caller still owns the bitmaps.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of `maskColor` (CLR_DEFAULT: the colour of the top-left pixel) become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
#define ImageList_RemoveAll(list) ImageList_Remove(list, -1)
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changes the image size and removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// A new icon of image `index` (transparent where masked); the caller destroys it with DestroyIcon.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
#define ImageList_ExtractIcon(instance, list, index) ImageList_GetIcon(list, index, ILD_NORMAL)
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// background/foreground: CLR_NONE or CLR_DEFAULT (the list's background, the highlight colour)
// or a colour; dx/dy 0 draw the whole image, less crops it.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
// A strip from a bitmap file (`name` a path) or from the resource bitmap "<id>.bmp" or
// "<name>.bmp" found on the resource path (instance ignored).
HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF maskColor, UINT type,
                               UINT flags);
#define ImageList_LoadBitmap(instance, name, cx, grow, maskColor) \
  ImageList_LoadImage(instance, name, cx, grow, maskColor, IMAGE_BITMAP, 0)

// The drag image: one at a time per process. DragEnter locks a window and draws over it at
// (x, y) relative to its top-left corner (window, not client, coordinates); what lies under the
// image is put back when it moves or leaves, so the locked window must not repaint meanwhile
// (hide it with DragShowNolock(FALSE) around scrolling).
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspotX, int hotspotY);
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragLeave(HWND lock);
BOOL ImageList_DragShowNolock(BOOL show);
void ImageList_EndDrag();
HIMAGELIST ImageList_GetDragImage(POINT* pt, POINT* hotspot);

class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A strip from the resource bitmap "<id>.bmp" (or the named bitmap / file), masked by `mask`.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL Create(LPCSTR bitmapName, int cx, int grow, COLORREF mask);
  BOOL Create(CImageList* source);  // a copy
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST list);
  static CImageList* FromHandlePermanent(HIMAGELIST list);

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
  int Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                         mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  int Add(CBitmap* image, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, mask);
  }
  BOOL Replace(int index, CBitmap* image, CBitmap* mask) {
    return ImageList_Replace(m_hImageList, index, image ? static_cast<HBITMAP>(*image) : nullptr,
                             mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
  BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
  HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
  BOOL Draw(CDC* dc, int index, POINT pt, UINT style);
  BOOL DrawEx(CDC* dc, int index, POINT pt, SIZE size, COLORREF background, COLORREF foreground, UINT style);

  // Dragging
  BOOL BeginDrag(int index, CPoint hotspot) { return ImageList_BeginDrag(m_hImageList, index, hotspot.x, hotspot.y); }
  static void EndDrag() { ImageList_EndDrag(); }
  static BOOL DragEnter(CWnd* lock, CPoint pt) { return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, pt.x, pt.y); }
  static BOOL DragLeave(CWnd* lock) { return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }
  static BOOL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
  static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
  static CImageList* GetDragImage(LPPOINT pt, LPPOINT hotspot);
};
