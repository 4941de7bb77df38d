// The update control in the form designer: its "Livetick Setting..." entry and a dropped field
// open the binding dialog with the control's items, and only that dialog's OK binds.
#include <gtest/gtest.h>

#include "ContextMenu.h"
#include "DragPayload.h"
#include "Field.h"
#include "FieldType.h"
#include "LivetickImpl.h"
#include "RecordInfo.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"
#include "support/NullScript.h"

namespace {

const char kBinding[] = "Pemberth.Binding.1";

class DesignScript : public NullScript {
 public:
  int initialized = 0;
  int IsInitialized() override { return initialized; }
};

// The form's own object, which keeps the form's dirty flag as the design-mode form does.
class FormObject : public CCtrlBase {
 public:
  int dirty = 0;
  int IsDirty() override { return dirty; }
  void SetDirty(int flag) override { dirty = flag; }
};

// The dialog as the user answers it: what the control handed in, and a drag of `field` onto
// `item` before OK (answer 1) or Cancel (2).
struct BindingRun {
  CStringArray items;
  bool hadForm = false;
  IFeedwell* source = nullptr;
  IBindable* bindable = nullptr;
};

class LivetickDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    m_quote.SetName("Quote");
    CRecordInfo* out = m_quote.AddRecord("Out", 0, TRUE);
    m_bid = m_quote.AddField(out, "Bid", FIELD_STRING);
    m_form.SetScriptEngine(&m_script);
    m_form.SetApplication(&m_application);
    m_form.SetOwnControl(&m_own);
    m_form.AddControl(&m_quote);
    m_control.SetName("RT");
    m_control.SetScript(&m_script);
    m_control.AddBindable("Bid", 0);
    m_control.AddBindable("KeyField", 0);
    m_form.Place(&m_control);
  }
  // Answers the dialog with `answer`, binding "Bid" to the Bid field on the way when it is OK.
  void Answer(int answer) {
    m_application.SetDialogHandler(kBinding, [this, answer](FakeComDialog& dialog) {
      auto* items = static_cast<CStringArray*>(dialog.Ptr("STRINGS"));
      if (items) m_run.items.Copy(*items);
      m_run.hadForm = dialog.Ptr("FORMCTRL") == &m_form;
      m_run.source = static_cast<IFeedwell*>(dialog.Ptr("FEEDWELL"));
      m_run.bindable = static_cast<IBindable*>(dialog.Ptr("BINDABLE"));
      if (answer == 1 && m_run.bindable) m_run.bindable->SetBind("Bid", m_bid);
      return answer;
    });
  }
  BOOL Drop(const CString& text) {
    COleDataObject data;
    data.SetText(text);
    return m_control.OnDrop(nullptr, &data, 0, CPoint(5, 5));
  }
  CString BoundBid() {
    IField* field = m_control.GetBind("Bid");
    return field ? field->GetFieldFullName() : CString("-");
  }

  DesignScript m_script;
  FormObject m_own;
  FakeApplication m_application;
  FakeFormCtrl m_form;
  CFeedwellImpl m_quote;
  CField* m_bid = nullptr;
  CLivetickImpl m_control;
  BindingRun m_run;
};

TEST_F(LivetickDesign, TheSettingEntryOpensTheBindingDialogOnTheForm) {
  CContextMenu menu;
  CPoint point(3, 3);
  m_control.OnContextMenu(&menu, point);
  int entry = -1;
  for (int i = 0; i < menu.GetCount(); ++i)
    if (menu.GetEntry(i).text == "Livetick Setting...") entry = i;
  ASSERT_GE(entry, 0);
  EXPECT_EQ(menu.GetEntry(entry).id, 120);
  EXPECT_EQ(menu.GetEntry(entry).mode, CContextMenu::kDesign);

  // OK changes the form: the designer asks before it closes.
  for (int answer : {2, 1}) {
    Answer(answer);
    EXPECT_EQ(menu.GetEntry(entry).handler(120, "", point), 1);
    EXPECT_EQ(BoundBid(), answer == 1 ? "Quote.Out.Bid" : "-");
    EXPECT_EQ(m_own.dirty, answer == 1 ? 1 : 0);
  }
  ASSERT_EQ(m_run.items.GetSize(), 2);
  EXPECT_EQ(m_run.items[0], "Bid");
  EXPECT_EQ(m_run.items[1], "KeyField");
  EXPECT_TRUE(m_run.hadForm);
  EXPECT_EQ(m_run.source, nullptr);
  EXPECT_EQ(m_run.bindable, static_cast<IBindable*>(&m_control));
  EXPECT_EQ(m_application.LiveDialogs(), 0);
}

TEST_F(LivetickDesign, ADroppedFieldWithSeveralItemsAsksTheBindingDialogOverItsSource) {
  const CString field = CDragPayload::MakeField(m_bid);
  Answer(2);
  EXPECT_TRUE(Drop(field));
  EXPECT_EQ(BoundBid(), "-");
  EXPECT_EQ(m_own.dirty, 0);
  Answer(1);
  EXPECT_TRUE(Drop(field));
  EXPECT_EQ(BoundBid(), "Quote.Out.Bid");
  EXPECT_EQ(m_own.dirty, 1);
  EXPECT_EQ(m_run.source, static_cast<IFeedwell*>(&m_quote));
  EXPECT_FALSE(m_run.hadForm);
  EXPECT_EQ(m_application.LiveDialogs(), 0);
}

TEST_F(LivetickDesign, DropsThatBindNothing) {
  Answer(1);
  // Not a live field handle, not a field, or at run time: no dialog.
  EXPECT_FALSE(Drop("FIELD=0"));
  EXPECT_TRUE(Drop("RECORD=1"));
  EXPECT_TRUE(Drop("Quote.Out.Bid"));
  m_script.initialized = 1;
  EXPECT_FALSE(Drop(CDragPayload::MakeField(m_bid)));
  EXPECT_TRUE(m_application.CreatedDialogs().empty());
  EXPECT_EQ(BoundBid(), "-");
  EXPECT_EQ(m_own.dirty, 0);
}

TEST_F(LivetickDesign, AControlWithoutItemsHasNothingToBind) {
  CLivetickImpl bare;
  bare.SetName("Bare");
  bare.SetScript(&m_script);
  m_form.Place(&bare);
  COleDataObject data;
  data.SetText(CDragPayload::MakeField(m_bid));
  EXPECT_FALSE(bare.OnDrop(nullptr, &data, 0, CPoint(5, 5)));
  CPoint point(1, 1);
  EXPECT_EQ(bare.fnLivetickSetting(120, "", point), 1);
  EXPECT_TRUE(m_application.CreatedDialogs().empty());
}

TEST_F(LivetickDesign, AFieldDroppedOnTheOneItemBindsItWithoutADialog) {
  CLivetickImpl single;
  single.SetName("Single");
  single.SetScript(&m_script);
  single.AddBindable("Bid", 0);
  m_form.Place(&single);
  COleDataObject data;
  data.SetText(CDragPayload::MakeField(m_bid));
  EXPECT_TRUE(single.OnDrop(nullptr, &data, 0, CPoint(5, 5)));
  ASSERT_NE(single.GetBind("Bid"), nullptr);
  EXPECT_EQ(single.GetBind("Bid")->GetFieldFullName(), "Quote.Out.Bid");
  EXPECT_TRUE(m_application.CreatedDialogs().empty());
  EXPECT_EQ(m_own.dirty, 1);
}

}  // namespace
