// The bindable base: items bound to fields of a data source on the form, the <binds> element
// saved and resolved again, subscriptions and updates, binding by record, and the designer's
// drops and "Delete Binding..." entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ContextMenu.h"
#include "DragPayload.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "XMLParser.h"
#include "api/BindInfo.h"
#include "balsor_test_util.h"
#include "platform/memfile.h"
#include "platform/messagebox.h"
#include "support/LogCapture.h"

namespace {

using BindCtrl = TestCtrl<CCtrlBindableBase>;

// Two items, "TextField" (the default item when asked) and "Other".
class EditLike : public BindCtrl {
 public:
  // Declaring TextField again keeps the first declaration, so the item list stays TextField,
  // Other. withDefault alone decides what a dropped field does: bind to TextField at once, or go
  // through the list dialog.
  explicit EditLike(const char* name = "Edit1", bool withDefault = true) : BindCtrl(name) {
    AddBindable("TextField", withDefault);
    AddBindable("Other", 0);
    AddBindable("TextField", 0);  // declared again: ignored
  }
};

// Three items, as many as the record's fields.
class RowLike : public BindCtrl {
 public:
  // No item is the default here, so a field dropped on this control has to go through the list
  // dialog.
  explicit RowLike(const char* name = "Row1") : BindCtrl(name) {
    AddBindable("A", 0);
    AddBindable("B", 0);
    AddBindable("C", 0);
  }
};

// A data source "DS" with the output record "Rec" of Price, Qty and Name.
struct Source {
  // The pointers below come from ds and are not deleted here. They are usable only while this
  // Source lives, because its fields go with it.
  CFeedwellImpl ds;
  CRecordInfo* rec;
  CField* price;
  CField* qty;
  CField* name;
  explicit Source(const char* sourceName = "DS") {
    ds.SetName(sourceName);
    rec = ds.AddRecord("Rec", 1, TRUE);
    // The order of these calls is the field order that binding by record follows: the first item
    // takes Price, the second Qty, the third Name.
    price = ds.AddField(rec, "Price", FIELD_LONG);
    qty = ds.AddField(rec, "Qty", FIELD_LONG);
    name = ds.AddField(rec, "Name", FIELD_STRING);
  }
};

// A form with its data source "DS".
struct BindHost {
  // Members are destroyed in reverse order, so the data source goes first, while the form it
  // points to and the engine still exist.
  ScriptedForm host;
  Source source;
  explicit BindHost(bool runTime = true) : host(runTime) {
    source.ds.SetFormCtrl(&host.form);
    // The form has to know the source before the name "DS" in a bind value or a Feedwell property
    // can be resolved to it.
    host.form.AddControl(&source.ds);
  }
  FakeFormCtrl& form() { return host.form; }
};

COleDataObject Payload(const CString& text) {
  COleDataObject data;
  data.SetText(text);
  return data;
}

// Calls OnDrop directly, without going through a registered drop target. The result tells whether
// the control took the drop, not whether it bound anything: in design mode a payload that binds
// nothing still gives TRUE.
BOOL Drop(CCtrlBindableBase& control, const CString& text) {
  COleDataObject data = Payload(text);
  return control.OnDrop(nullptr, &data, 0, CPoint(5, 5));
}

// The form's own object, which keeps the form's dirty flag as the design-mode form does.
class FormObject : public BindCtrl {
 public:
  FormObject() : BindCtrl("F") {}
  int dirty = 0;
  int IsDirty() override { return dirty; }
  void SetDirty(int flag) override { dirty = flag; }
};

// The control's "Delete Binding..." entry picked.
void DeleteBinding(CCtrlBindableBase& control) {
  // Takes the path of a user's click: the control fills the menu, then the entry is found by its
  // text and its handler run. With items bound by field the handler opens the list dialog, so the
  // dialog's answer must be set up first. Without such an entry nothing happens, and the test
  // fails on its later checks.
  CContextMenu menu;
  CPoint point(1, 1);
  control.OnContextMenu(&menu, point);
  for (int i = 0; i < menu.GetCount(); ++i)
    if (menu.GetEntry(i).text == "Delete Binding..." && menu.GetEntry(i).handler)
      menu.GetEntry(i).handler(menu.GetEntry(i).id, "Delete Binding...", point);
}

}  // namespace

// ---- the binds element ----

TEST(BindableXml, SavesTheBoundItemsInDeclarationOrderAsOneLineEach) {
  struct Case {
    const char* name;
    int bindType;
    bool bindOther, bindText;
    const char* expected;
  };
  // The comparison is exact, down to the line ends: the lines of the binds element end in \r\n,
  // each bind line in \n alone. Depth 1 gives one tab before binds and two before bind.
  const Case cases[] = {
      {"nothing bound still writes the element", BIND_BYFIELD, false, false, "\t<binds>\r\n\t</binds>\r\n"},
      {"one item", BIND_BYFIELD, true, false,
       "\t<binds>\r\n\t\t<bind key=\"Other\" value=\"DS.Rec.Qty\" />\n\t</binds>\r\n"},
      {"declaration order, not binding order", BIND_BYFIELD, true, true,
       "\t<binds>\r\n\t\t<bind key=\"TextField\" value=\"DS.Rec.Price\" />\n"
       "\t\t<bind key=\"Other\" value=\"DS.Rec.Qty\" />\n\t</binds>\r\n"},
      {"bound by record writes nothing", BIND_BYRECORD, true, true, ""},
  };
  for (const Case& c : cases) {
    Source source;
    EditLike control;
    // Other is bound before TextField on purpose. With both bound, the expected text still starts
    // with TextField, so the order can only come from the declarations.
    if (c.bindOther) control.SetBind("Other", source.qty);
    if (c.bindText) control.SetBind("TextField", source.price);
    // The type is set after the fields are bound, so the last case goes through the same binding
    // calls as the one before it and differs only in BindType.
    SetProp(control, "BindType", std::to_string(c.bindType).c_str());
    EXPECT_EQ(Written([&](CFile& f) { control.SaveXMLChild(f, 1); }), c.expected) << c.name;
  }
  // A control that declares no item writes no element.
  BindCtrl none;
  EXPECT_EQ(Written([&](CFile& f) { none.SaveXMLChild(f, 1); }), "");
}

TEST(BindableXml, NamesAreEscapedSoTheFileStaysWellFormed) {
  // A raw quote would end the value attribute early and a raw ampersand would start an entity, so
  // both must be written as entities in the saved path.
  Source source("A\"B&C");
  EditLike control;
  control.SetBind("TextField", source.price);
  const CString text = Written([&](CFile& f) { control.SaveXMLChild(f, 0); });
  EXPECT_NE(text.Find("value=\"A&quot;B&amp;C.Rec.Price\""), -1) << text.c_str();
}

// Loading takes two steps. LoadXMLChild only keeps the paths as text, and FindBindables later
// turns them into fields, so a data source may come after the control in the form.
TEST(BindableXml, BindingsSavedByAControlAreResolvedAgainAfterReload) {
  BindHost host;
  EditLike original;
  ASSERT_TRUE(host.form().Place(&original));
  original.SetTag("Edit");
  original.SetBind("TextField", host.source.price);
  original.SetBind("Other", host.source.qty);
  const CString saved = Written([&](CFile& f) { original.SaveXML(f, 0); });

  CXMLParser parser;
  ASSERT_TRUE(parser.loadXML(saved)) << saved.c_str();
  EditLike reloaded("Edit2");
  // The form must be set before FindBindables, since the data source names are looked up among the
  // form's controls.
  reloaded.SetFormCtrl(&host.form());
  ASSERT_TRUE(reloaded.LoadXML(parser.GetRoot()));
  EXPECT_EQ(reloaded.LoadXMLChild(parser.GetRoot()), 1);
  EXPECT_EQ(reloaded.GetBind("TextField"), nullptr) << "resolved only once the form has loaded";

  reloaded.FindBindables();
  EXPECT_EQ(reloaded.GetBind("TextField"), static_cast<IField*>(host.source.price));
  EXPECT_EQ(reloaded.GetBind("Other"), static_cast<IField*>(host.source.qty));
  // Resolving a saved path must also subscribe the control, just as SetBind does; otherwise the
  // reloaded control would show its field but never be told of a change.
  EXPECT_TRUE(host.source.ds.IsSubscribed(&reloaded));
}

// "DS.Rec.Price" is read as control DS, record Rec, field Price. The other three entries name a
// missing source, an item the control does not declare, and no item at all. None of them may stop
// the first from binding or change the result of 1.
TEST(BindableXml, BindValuesResolveThroughTheControlNamedByTheirFirstPart) {
  BindHost host;
  CXMLParser parser;
  ASSERT_TRUE(parser.loadXML(
      "<Edit><binds>"
      "<bind key=\"TextField\" value=\"DS.Rec.Price\" />"
      "<bind key=\"Other\" value=\"Gone.Rec.Qty\" />"
      "<bind key=\"Missing\" value=\"DS.Rec.Qty\" />"
      "<bind value=\"DS.Rec.Name\" />"
      "</binds></Edit>"));
  EditLike control;
  control.SetFormCtrl(&host.form());
  EXPECT_EQ(control.LoadXMLChild(parser.GetRoot()), 1);
  control.FindBindables();
  EXPECT_EQ(control.GetBind("TextField"), static_cast<IField*>(host.source.price));
  EXPECT_EQ(control.GetBind("Other"), nullptr) << "a missing data source leaves the item unbound";

  // A value without "." is taken whole as the control's name.
  ASSERT_TRUE(parser.loadXML("<Edit><binds><bind key=\"Other\" value=\"DS\" /></binds></Edit>"));
  EditLike bare;
  bare.SetFormCtrl(&host.form());
  bare.LoadXMLChild(parser.GetRoot());
  bare.FindBindables();
  // DS is on the form, but the value names no record or field, so there is nothing to bind the
  // item to.
  EXPECT_EQ(bare.GetBind("Other"), nullptr);

  ASSERT_TRUE(parser.loadXML("<Edit />"));
  EditLike empty;
  // The result tells whether there was a binds element to read: 1 above, even with entries that
  // cannot be resolved, and 0 here.
  EXPECT_EQ(empty.LoadXMLChild(parser.GetRoot()), 0);
}

// ---- updates and subscriptions ----

TEST(BindableUpdate, AFieldUpdateReachesTheBoundControlOnly) {
  BindHost host;
  EditLike priceView("PriceView");
  EditLike qtyView("QtyView");
  priceView.SetBind("TextField", host.source.price);
  qtyView.SetBind("TextField", host.source.qty);
  // A flag left over from the set-up would count as a change and could give QtyView an update in
  // the first pass, so both fields start unmodified.
  host.source.qty->SetModified(0);
  host.source.price->SetModified(0);

  // SetAt only changes the field; the controls hear of it when UpdateField runs. Both views
  // subscribe to the same source, so the source has to tell them apart by their fields.
  host.source.price->SetAt(0, "100");
  host.source.ds.UpdateField();
  EXPECT_EQ(priceView.updates, 1);
  EXPECT_EQ(qtyView.updates, 0) << "its field did not change";

  // The first pass must have used up the modified flag, or this second one would raise the count
  // to 2.
  host.source.ds.UpdateField();
  EXPECT_EQ(priceView.updates, 1) << "nothing changed since";

  host.source.price->SetAtReal(0, "101");
  host.source.ds.UpdateFieldReal(1);
  EXPECT_EQ(priceView.liveticks, 1);
  EXPECT_EQ(priceView.lastFull, 1);
  // Unlike the ordinary update, this real-time pass also reaches the view whose field was not
  // touched. The 1 given to UpdateFieldReal arrives as the full argument of Livetick.
  EXPECT_EQ(qtyView.liveticks, 1);

  // This was the control's only item on the source, so its subscription ends too and the next
  // change leaves the count at 1.
  priceView.DeleteBind("TextField");
  host.source.price->SetAt(0, "102");
  host.source.ds.UpdateField();
  EXPECT_EQ(priceView.updates, 1) << "unbound controls hear nothing";
}

TEST(BindableUpdate, TheSubscriptionLastsWhileAnyItemTakesFieldsOfTheSource) {
  // No form is needed here: SetBind takes a field pointer, so no name has to be looked up.
  Source first("DS");
  Source second("DS2");
  EditLike control;
  // An item name the control does not declare gives 0 for binding and unbinding alike, and 1 means
  // the call did its work.
  EXPECT_EQ(control.SetBind("Nope", first.price), 0);
  EXPECT_EQ(control.DeleteBind("Nope"), 0);

  ASSERT_EQ(control.SetBind("TextField", first.price), 1);
  ASSERT_EQ(control.SetBind("Other", first.qty), 1);
  EXPECT_TRUE(first.ds.IsSubscribed(&control));

  // One item leaving keeps the other's updates coming.
  EXPECT_EQ(control.DeleteBind("TextField"), 1);
  EXPECT_TRUE(first.ds.IsSubscribed(&control));

  // The last item moves to another source: the subscription moves with it.
  control.SetBind("Other", second.qty);
  EXPECT_FALSE(first.ds.IsSubscribed(&control));
  EXPECT_TRUE(second.ds.IsSubscribed(&control));

  // DeleteBind takes an item name, a field or a whole data source; the casts choose among these
  // overloads. Other moved to the second source above, so its old field no longer matches
  // anything.
  EXPECT_EQ(control.DeleteBind(static_cast<IField*>(first.qty)), 0) << "not bound to it any more";
  EXPECT_EQ(control.DeleteBind(static_cast<IField*>(second.qty)), 1);
  EXPECT_EQ(control.GetBind("Other"), nullptr);
  EXPECT_FALSE(second.ds.IsSubscribed(&control));

  control.SetBind("TextField", second.price);
  control.SetBind("Other", second.name);
  // One call frees both items of this source. The subscriber count of 0 below shows that no second
  // subscription was left behind by the second item.
  control.DeleteBind(static_cast<IFeedwell*>(&second.ds));
  EXPECT_EQ(control.GetBind("TextField"), nullptr);
  EXPECT_EQ(control.GetBind("Other"), nullptr);
  EXPECT_EQ(second.ds.GetSubscriberCount(), 0);
}

TEST(BindableUpdate, SetFeedwellBindsItemsToFieldsOfTheSameName) {
  Source source;
  class NamedItems : public BindCtrl {
   public:
    NamedItems() {
      AddBindable("Price", 0);
      AddBindable("Volume", 0);
    }
  } control;
  // Price finds a field of its own name and is bound. Volume finds none and simply stays unbound,
  // while the source itself is still kept.
  control.SetFeedwell(static_cast<IFeedwell*>(&source.ds));
  EXPECT_EQ(control.GetBind("Price"), static_cast<IField*>(source.price));
  EXPECT_EQ(control.GetBind("Volume"), nullptr);
  EXPECT_EQ(control.GetFeedwell(), static_cast<IFeedwell*>(&source.ds));
  CBindInfo info;
  // A leftover child goes in first, to show that GetBindables empties the list instead of adding
  // to it.
  info.m_arrChildren.Add(new CBindInfo);
  EXPECT_EQ(control.GetBindables(info), 1);
  EXPECT_EQ(info.m_pCtrl, &control);
  ASSERT_EQ(info.m_arrNames.GetSize(), 2);
  EXPECT_EQ(info.m_arrFields[0], static_cast<IField*>(source.price));
  // The names and fields run in parallel, so an unbound item keeps its place with a null field.
  // Index 1 is Volume in both arrays.
  EXPECT_EQ(info.m_arrFields[1], nullptr);
  EXPECT_TRUE(info.m_arrChildren.IsEmpty());
}

TEST(BindableUpdate, ASourceDestroyedFirstTakesItsBindingsAlong) {
  auto source = std::make_unique<Source>();
  EditLike control;
  control.SetBind("TextField", source->price);
  // This control knows the source only through SetFeedwell and has no item bound to it, so
  // clearing the items alone would leave it with a dangling pointer.
  class NoItems : public BindCtrl {
  } listener;
  listener.SetFeedwell(static_cast<IFeedwell*>(&source->ds));
  source.reset();
  EXPECT_EQ(control.GetBind("TextField"), nullptr);
  EXPECT_EQ(listener.GetFeedwell(), nullptr);
}

// ---- binding by record ----

TEST(BindableRecord, ItemsTakeTheRecordsFieldsInOrder) {
  BindHost host;
  RowLike control;
  control.SetFormCtrl(&host.form());
  // While the form is loading, the Feedwell and Record names are only stored. Outside loading,
  // setting Feedwell looks the source up at once, so without this flag the null check below would
  // not hold.
  host.form().SetLoading(1);
  ASSERT_TRUE(control.LoadFastXML(R"(<Row BindType="1" Feedwell="DS" Record="Rec" />)"));
  host.form().SetLoading(0);
  EXPECT_EQ(control.GetFeedwell(), nullptr) << "resolved only once the form has loaded";

  control.FindBindables();
  EXPECT_EQ(control.GetFeedwell(), static_cast<IFeedwell*>(&host.source.ds));
  EXPECT_EQ(control.GetBind("A"), static_cast<IField*>(host.source.price));
  EXPECT_EQ(control.GetBind("B"), static_cast<IField*>(host.source.qty));
  EXPECT_EQ(control.GetBind("C"), static_cast<IField*>(host.source.name));
  EXPECT_TRUE(host.source.ds.IsSubscribed(&control));
  EXPECT_EQ(control.IsNeedUpdate(), 1) << "bound by record, whatever the fields say";
  EXPECT_EQ(Written([&](CFile& f) { control.SaveXMLChild(f, 0); }), "");

  // The stored names must go along with the fields, or a later FindBindables could resolve them
  // and bring the binding back.
  control.ClearAllBinding();
  EXPECT_FALSE(host.source.ds.IsSubscribed(&control));
  EXPECT_EQ(GetProp(control, "Feedwell"), "");
  EXPECT_EQ(GetProp(control, "Record"), "");
}

TEST(BindableRecord, ARecordOfAnotherSizeBindsNothingAndSaysSo) {
  BindHost host;
  EditLike control;
  control.SetFormCtrl(&host.form());
  // Takes away any texts left by earlier tests, so the count below covers this test alone. The
  // answer pushed next lets the box return without a user.
  orvex::test::TakeMessageBoxTexts();
  orvex::test::PushMessageBoxAnswer(IDOK);
  ASSERT_TRUE(control.LoadFastXML(R"(<Edit BindType="1" Feedwell="DS" Record="Rec" />)"));
  control.FindBindables();
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  // The number is the record's field count, 3, not the 2 items of the control. One box is expected
  // for the load and FindBindables together, so the mismatch is reported once.
  EXPECT_EQ(boxes[0], "Bindable Item required count is 3");
  EXPECT_EQ(control.GetBind("TextField"), nullptr);
}

TEST(BindableRecord, AnUnknownSourceNameIsLoggedAndLeavesTheControlUnbound) {
  BindHost host;
  RowLike control;
  control.SetFormCtrl(&host.form());
  LogCapture log;
  SetProp(control, "Feedwell", "Nowhere");
  EXPECT_TRUE(log.Contains("undeinfed data source name"));
  EXPECT_EQ(control.GetFeedwell(), nullptr);
  // A failed name does not stick: the next valid one is resolved at once, without a call to
  // FindBindables.
  SetProp(control, "Feedwell", "DS");
  EXPECT_EQ(control.GetFeedwell(), static_cast<IFeedwell*>(&host.source.ds));
}

// ---- the designer ----

TEST(BindableDesigner, DragEffectsFollowTheModeAndTheControlKey) {
  for (bool runTime : {true, false}) {
    ScriptedForm host(runTime);
    EditLike control;
    ASSERT_TRUE(host.form.Place(&control));
    // The data object stays empty, so the effect depends only on the mode and the Ctrl key, not on
    // what is dragged.
    COleDataObject data;
    const DROPEFFECT plain = control.OnDragEnter(nullptr, &data, 0, CPoint());
    const DROPEFFECT withCtrl = control.OnDragOver(nullptr, &data, MK_CONTROL, CPoint());
    EXPECT_EQ(plain, runTime ? DROPEFFECT_NONE : DROPEFFECT_MOVE);
    EXPECT_EQ(withCtrl, runTime ? DROPEFFECT_NONE : DROPEFFECT_COPY);
  }
}

TEST(BindableDesigner, ADroppedFieldBindsToTheDefaultItem) {
  BindHost host(false);
  EditLike control;
  ASSERT_TRUE(host.form().Place(&control));
  // The containers register the control's window for drops in design mode.
  control.RegisterDnd();
  // Finding the target by window handle sends the drop through the registration itself, which the
  // Drop helper skips.
  CDropTarget* target = CDropTarget::FindTarget(control.GetHwnd());
  ASSERT_NE(target, nullptr);
  LogCapture log;
  COleDataObject data = Payload(CDragPayload::MakeField(host.source.price));
  EXPECT_EQ(target->OnDragOver(nullptr, &data, 0, CPoint(5, 5)), DROPEFFECT_MOVE);
  EXPECT_TRUE(target->OnDrop(nullptr, &data, 0, CPoint(5, 5)));
  EXPECT_EQ(control.GetBind("TextField"), static_cast<IField*>(host.source.price));
  EXPECT_TRUE(log.Contains("Field DS.Rec.Price is Bind with TextField"));
  EXPECT_EQ(host.host.app.CreatedDialogs().size(), 0u) << "no dialog for a default item";

  // At run time nothing is taken.
  host.host.engine->SetInitialized(1);
  // The first control is already bound, so a fresh one is needed to show that a run-time drop
  // binds nothing. Here OnDrop gives FALSE, unlike a refused payload in design mode.
  EditLike runTime("Edit2");
  ASSERT_TRUE(host.form().Place(&runTime));
  EXPECT_FALSE(Drop(runTime, CDragPayload::MakeField(host.source.price)));
  EXPECT_EQ(runTime.GetBind("TextField"), nullptr);
}

TEST(BindableDesigner, AForgedDropPayloadIsRefused) {
  BindHost host(false);
  Source other("Other");
  // Mid(7) cuts off "RECORD=" and leaves the bare handle; Mid(6) below does the same for "FIELD=".
  const CString recordHandle = CDragPayload::MakeRecord(host.source.rec).Mid(7);
  CString revoked;
  {
    Source gone("Gone");
    // The handle is made while the field exists and outlives it as text: the source is destroyed
    // at the closing brace, so the handle is well formed but no longer stands for anything.
    revoked = CDragPayload::MakeField(gone.price).Mid(6);
  }
  CString address;
  address.Format("%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(
                             static_cast<IField*>(host.source.price))));
  // Some of these would slip past a loose number parser: 12abc starts with digits, and the run of
  // twenty nines is above 18446744073709551615, the largest unsigned 64-bit value.
  const CString payloads[] = {
      "FIELD=" + address,        // the address of a live field, as older designers sent it
      "FIELD=" + recordHandle,   // a handle of another kind
      "FIELD=" + revoked,        // the handle of a field that no longer exists
      "FIELD=0",
      "FIELD=-1",
      "FIELD=12abc",
      "FIELD=99999999999999999999",
      "FIELD=",
      "FIELD",
      "RECORD=" + address,
      "SOMETHING=1",
  };
  for (const CString& payload : payloads) {
    EditLike control;
    ASSERT_TRUE(host.form().Place(&control));
    // The drop counts as taken even though nothing is bound, so only the checks after it show the
    // refusal.
    EXPECT_TRUE(Drop(control, payload)) << payload.c_str();
    EXPECT_EQ(control.GetBind("TextField"), nullptr) << payload.c_str();
    EXPECT_EQ(control.GetBind("Other"), nullptr) << payload.c_str();
    EXPECT_EQ(GetProp(control, "Record"), "") << payload.c_str();
    // The control dies at the end of this pass, so the form has to let go of it before that.
    host.form().RemoveControl(&control);
  }
}

TEST(BindableDesigner, WithoutADefaultItemTheUserChoosesInTheListDialog) {
  BindHost host(false);
  CStringArray offered;
  // The handler captures this by reference, so changing it later turns the same handler into a
  // cancel.
  int answer = 1;
  host.host.app.SetDialogHandler("Pemberth.ListBoxSelDlg.1", [&](FakeComDialog& dialog) {
    offered.Copy(dialog.m_entries);
    // The result is filled in on a cancel too. If the control ignored the answer code, the second
    // drop would move Other from Qty to Price, which the later check on Other would catch.
    dialog.m_strResult = "Other";
    return answer;
  });
  EditLike control("Edit1", false);
  ASSERT_TRUE(host.form().Place(&control));

  EXPECT_TRUE(Drop(control, CDragPayload::MakeField(host.source.qty)));
  ASSERT_EQ(offered.GetSize(), 2);
  EXPECT_EQ(offered[0], "TextField");
  EXPECT_EQ(offered[1], "Other");
  EXPECT_EQ(control.GetBind("Other"), static_cast<IField*>(host.source.qty));

  answer = 2;  // Cancel
  LogCapture log;
  EXPECT_TRUE(Drop(control, CDragPayload::MakeField(host.source.price)));
  EXPECT_EQ(control.GetBind("Other"), static_cast<IField*>(host.source.qty));
  EXPECT_EQ(control.GetBind("TextField"), nullptr);
  EXPECT_FALSE(log.Contains("is Bind with")) << "a cancelled drop bound nothing";
  // Both the accepted and the cancelled dialog must have been released by now.
  EXPECT_EQ(host.host.app.LiveDialogs(), 0);
}

TEST(BindableDesigner, ADroppedRecordBindsByRecord) {
  BindHost host(false);
  RowLike control;
  ASSERT_TRUE(host.form().Place(&control));
  LogCapture log;
  // One drop sets the bind type, both names and all the items. C is the last item, so finding Name
  // there shows the record was matched to its end.
  EXPECT_TRUE(Drop(control, CDragPayload::MakeRecord(host.source.rec)));
  EXPECT_EQ(control.GetBindType(), BIND_BYRECORD);
  EXPECT_EQ(GetProp(control, "Record"), "Rec");
  EXPECT_EQ(GetProp(control, "Feedwell"), "DS");
  EXPECT_EQ(control.GetBind("C"), static_cast<IField*>(host.source.name));
  EXPECT_TRUE(log.Contains("Record DS.Rec is binded"));

  // The designer can take it back at once.
  CContextMenu menu;
  CPoint point;
  control.OnContextMenu(&menu, point);
  ASSERT_EQ(menu.GetCount(), 1);
  // No dialog handler is set in this test: a record is bound as a whole, so the entry removes it
  // without offering a list.
  menu.GetEntry(0).handler(10, "", point);
  EXPECT_EQ(control.GetBind("C"), nullptr);
  EXPECT_EQ(GetProp(control, "Record"), "");
  EXPECT_FALSE(host.source.ds.IsSubscribed(&control));
}

TEST(BindableDesigner, DeleteBindingOffersTheBoundItemsAndRemovesTheChosenOne) {
  BindHost host(false);
  CStringArray offered;
  host.host.app.SetDialogHandler("Pemberth.ListBoxSelDlg.1", [&](FakeComDialog& dialog) {
    offered.Copy(dialog.m_entries);
    // Each entry reads item=path, so the control has to get from "Other=DS.Rec.Qty" back to the
    // item Other. Choosing the second entry shows that the choice counts, not the position.
    dialog.m_strResult = dialog.m_entries[1];
    return 1;
  });
  EditLike control;
  ASSERT_TRUE(host.form().Place(&control));
  control.SetBind("TextField", host.source.price);
  control.SetBind("Other", host.source.qty);

  CContextMenu menu;
  CPoint point(1, 1);
  control.OnContextMenu(&menu, point);
  ASSERT_EQ(menu.GetCount(), 1);
  EXPECT_EQ(menu.GetEntry(0).text, "Delete Binding...");
  EXPECT_EQ(menu.GetEntry(0).id, 10);
  EXPECT_EQ(menu.GetEntry(0).mode, CContextMenu::kDesign);

  ASSERT_TRUE(menu.GetEntry(0).handler);
  menu.GetEntry(0).handler(10, "Delete Binding...", point);
  ASSERT_EQ(offered.GetSize(), 2);
  EXPECT_EQ(offered[0], "TextField=DS.Rec.Price");
  EXPECT_EQ(offered[1], "Other=DS.Rec.Qty");
  EXPECT_EQ(control.GetBind("Other"), nullptr);
  EXPECT_EQ(control.GetBind("TextField"), static_cast<IField*>(host.source.price));

  BindCtrl noItems("Bare");
  CContextMenu empty;
  noItems.OnContextMenu(&empty, point);
  // A control that declares no items has nothing to unbind and adds no entry.
  EXPECT_EQ(empty.GetCount(), 0);
}

// Every binding the designer changes is a change of the form, which the designer asks to save
// before the form closes; a gesture that changed nothing leaves the form as it was.
TEST(BindableDesigner, EveryBindingTheDesignerChangesMarksTheFormChanged) {
  struct Case {
    const char* what;
    int listAnswer;  // 1 OK, 2 Cancel
    std::function<void(Source&, EditLike&, RowLike&)> act;
    int dirty;
  };
  const Case cases[] = {
      {"a field dropped on the default item", 1,
       [](Source& s, EditLike& edit, RowLike&) { Drop(edit, CDragPayload::MakeField(s.price)); }, 1},
      {"a field dropped, its item chosen in the list", 1,
       [](Source& s, EditLike&, RowLike& row) { Drop(row, CDragPayload::MakeField(s.qty)); }, 1},
      {"a field dropped, the list cancelled", 2,
       [](Source& s, EditLike&, RowLike& row) { Drop(row, CDragPayload::MakeField(s.qty)); }, 0},
      {"a record dropped", 1, [](Source& s, EditLike&, RowLike& row) { Drop(row, CDragPayload::MakeRecord(s.rec)); }, 1},
      {"a forged drop", 1, [](Source&, EditLike& edit, RowLike&) { Drop(edit, "FIELD=12"); }, 0},
      {"Delete Binding..., the item chosen in the list", 1,
       [](Source& s, EditLike& edit, RowLike&) {
         edit.SetBind("Other", s.qty);
         DeleteBinding(edit);
       },
       1},
      {"Delete Binding..., the list cancelled", 2,
       [](Source& s, EditLike& edit, RowLike&) {
         // SetBind called from code does not mark the form: this case binds Other, cancels the
         // list and still expects 0. The mark comes from the designer's gesture.
         edit.SetBind("Other", s.qty);
         DeleteBinding(edit);
       },
       0},
      {"Delete Binding... of a record", 1,
       [](Source& s, EditLike&, RowLike& row) {
         Drop(row, CDragPayload::MakeRecord(s.rec));
         // The drop marks the form as well, so the flag is cleared here and the expected 1 has to
         // come from the deletion.
         row.SetDirty(0);
         DeleteBinding(row);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own form and form object, so a mark left by one cannot decide the next.
    BindHost host(false);
    FormObject own;
    host.form().SetOwnControl(&own);
    host.host.app.SetDialogHandler("Pemberth.ListBoxSelDlg.1", [&](FakeComDialog& dialog) {
      // The first entry is A when a field is dropped on the row, and the bound item Other when a
      // binding is deleted. It is filled in even for a cancel, so only the answer code keeps the
      // form unchanged.
      dialog.m_strResult = dialog.m_entries[0];
      return c.listAnswer;
    });
    EditLike edit;
    RowLike row;
    ASSERT_TRUE(host.form().Place(&edit));
    ASSERT_TRUE(host.form().Place(&row, 1001));
    c.act(host.source, edit, row);
    EXPECT_EQ(own.dirty, c.dirty);
    EXPECT_EQ(host.host.app.LiveDialogs(), 0);
  }
}
