// The form grid on a stand-in form with a real Python engine, loaded from its element as a form
// loads a control (attributes, window, <cells> block, bindings, AfterLoad), with its element
// written back as the form writes it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IScript.h"
#include "MirrowCtrl.h"
#include "MirrowPlugIn.h"
#include "XMLParser.h"
#include "platform/memfile.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"

namespace mirrowtest {

// A form for grids; runTime false gives the form designer (the engine's ready flag cleared).
struct GridForm {
  FakeApplication app;
  IScript* engine = nullptr;
  FakeFormCtrl form;

  explicit GridForm(bool runTime = true, int width = 640, int height = 480) : form(width, height) {
    engine = app.GetScript("Python");
    form.SetScriptEngine(engine);
    form.SetApplication(&app);
    if (engine && !runTime) engine->SetInitialized(0);
  }
};

inline CMirrowCtrl* LoadGrid(FakeFormCtrl& form, const std::string& xml) {
  auto* grid = dynamic_cast<CMirrowCtrl*>(CreateFormControl(CMirrowCtrl::kProgId));
  CXMLParser parser;
  EXPECT_TRUE(parser.loadXML(xml.c_str())) << xml;
  grid->SetTag("Grid");
  grid->LoadXML(parser.GetRoot());
  form.SetLoading(1);
  form.Place(grid);
  grid->LoadXMLChild(parser.GetRoot());
  grid->FindBindables();
  form.SetLoading(0);
  grid->AfterLoad();
  return grid;
}

inline void UnloadGrid(FakeFormCtrl& form, CMirrowCtrl* grid) {
  form.RemoveControl(grid);
  DestroyFormControl(CMirrowCtrl::kProgId, static_cast<CCtrlBindableBase*>(grid));
}

inline std::string Utf16ToUtf8(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

// A grid on its own form, made from its element.
struct Grid {
  GridForm host;
  CMirrowCtrl* grid = nullptr;

  explicit Grid(const std::string& xml = "<Grid Name=\"Grid1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"200\"/>",
                bool runTime = true)
      : host(runTime) {
    grid = LoadGrid(host.form, xml);
  }
  ~Grid() { UnloadGrid(host.form, grid); }
  CMirrowCtrl* operator->() const { return grid; }

  // The control's element as the form writes it (UTF-8 of the file's UTF-16 text).
  std::string Save() const {
    CMemFile file;
    grid->SaveXML(file, 0);
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return Utf16ToUtf8(bytes);
  }
};

}  // namespace mirrowtest
