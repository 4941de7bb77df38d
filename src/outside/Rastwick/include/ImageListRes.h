// CImageListRes: a row of equal-width images cut from one picture, drawn by index with a
// mask colour left out. Made from a theme list number or from a description text
// "file,grow,width,mask" ("MenuTree.bmp,8,16,0xff00ff": file in the image folder unless the
// path is absolute, growth hint, image width in pixels, mask colour as COLORREF).
// Property text: "res:N" for a theme list, else the description text.
// Theme list 0 holds the tree images: 0 group, 1 open group, 2 screen, 3 chosen screen; when
// the theme's picture is missing the images are drawn here.
#pragma once

#include "BitmapRes.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CDC;

class CImageListRes {
 public:
  CImageListRes() = default;

  CImageListRes& FromID(int id);
  // FALSE, and the list empty, when the text or its picture is not usable.
  BOOL FromString(const char* text);
  BOOL FromPropertyString(const char* text);
  CString ToPropertyString() const;

  BOOL IsEmpty() const { return m_picture.IsEmpty(); }
  int GetImageCount() const;
  CSize GetImageSize() const;
  COLORREF GetMaskColor() const { return m_mask; }
  int GetGrow() const { return m_grow; }
  // The whole row of images.
  const CBitmapRes& GetPicture() const { return m_picture; }
  int GetID() const { return m_id; }

  // Draws image `index` with its top-left at `point`; mask-coloured pixels are left out.
  BOOL Draw(CDC* dc, int index, CPoint point) const;

 private:
  BOOL Load(const CString& description);
  BOOL MakeBuiltIn();

  CBitmapRes m_picture;
  int m_width = 16;
  int m_grow = 8;
  COLORREF m_mask = RGB(255, 0, 255);
  int m_id = -1;
  CString m_description;
};
