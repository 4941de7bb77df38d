// The tree control: the tree built from bound level and value fields (and image fields), rebuilt
// on each update, expanded by script, and its selection event.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "StdTreeCtrl.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/imagelist.h"
#include "platform/surface.h"
#include "platform/wnd.h"

namespace {

const char kHandlers[] =
    "def Tree1_OnSelchange(self, old, new, oldText, newText):\n"
    "    self.Tooltip = (self.Tooltip or '') + '%s>%s;' % (oldText, newText)\n";

// A form with the data source "DS" (record "Rec": Levels, Values, Normal, Selected) and one tree;
// the form's window is a CWnd so that the tree's notifications come back to it.
struct TreeForm {
  ScriptedForm host;
  CWnd pane;
  CFeedwellImpl ds;
  CField* levels = nullptr;
  CField* values = nullptr;
  CField* normal = nullptr;
  CField* selected = nullptr;
  std::unique_ptr<CStdTreeCtrl> tree;

  explicit TreeForm(bool runTime = true) : host(runTime) {
    pane.SubclassWindow(host.form.GetWindow());
    ds.SetName("DS");
    CRecordInfo* rec = ds.AddRecord("Rec", 0, TRUE);
    levels = ds.AddField(rec, "Levels", FIELD_LONG);
    values = ds.AddField(rec, "Values", FIELD_STRING);
    normal = ds.AddField(rec, "Normal", FIELD_LONG);
    selected = ds.AddField(rec, "Selected", FIELD_LONG);
    ds.SetFormCtrl(&host.form);
    host.form.AddControl(&ds);
    host.RunScript(kHandlers);
  }
  ~TreeForm() {
    if (tree) host.form.RemoveControl(tree.get());
    tree.reset();
    pane.UnsubclassWindow();
  }

  CStdTreeCtrl& Open(bool withImages = false) {
    tree = std::make_unique<CStdTreeCtrl>();
    tree->SetName("Tree1");
    tree->SetFormCtrl(&host.form);
    tree->LoadFastXML(R"(<Tree Width="200" Height="200" />)");
    EXPECT_TRUE(host.form.Place(tree.get()));
    tree->SetBind("Levels", levels);
    tree->SetBind("Values", values);
    if (withImages) tree->SetBind("Normal Images", normal);
    tree->FindBindables();
    tree->AfterLoad();
    return *tree;
  }
  // Fills the level field and names the items A, B, C... in order.
  void Fill(const std::vector<long>& levelList) {
    levels->RemoveAll();
    values->RemoveAll();
    char name = 'A';
    for (long level : levelList) {
      levels->Add(std::to_string(level).c_str());
      values->Add(std::string(1, name++).c_str());
    }
  }
};

// "A(B,C),D(E)": each item with its children in brackets.
std::string Shape(CTreeCtrl& tree, HTREEITEM first) {
  std::string out;
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    if (!out.empty()) out += ",";
    out += tree.GetItemText(item).str();
    if (HTREEITEM child = tree.GetChildItem(item)) out += "(" + Shape(tree, child) + ")";
  }
  return out;
}

}  // namespace

TEST(TreeCtrl, BuildsItsShapeFromTheLevels) {
  struct Case {
    std::vector<long> levels;
    const char* shape;
  };
  const Case cases[] = {
      {{0, 1, 1, 0, 2}, "A(B,C),D(E)"},
      {{1, 3, 2}, "A(B,C)"},            // levels need not step by one
      {{0, 1, 2, 0}, "A(B(C)),D"},      // one item closes two branches
      {{0, 1, -1, 0}, "A(B)"},          // a level below 0 ends the build
      {{0, 100000, 100001, 99999}, "A(B,C,D)"},  // above the deepest level: no endless descent
      {{}, ""},
  };
  for (const Case& c : cases) {
    TreeForm form;
    CStdTreeCtrl& tree = form.Open();
    EXPECT_EQ(Shape(tree, tree.GetRootItem()), "") << "empty until the first update";
    form.Fill(c.levels);
    tree.Update();
    EXPECT_EQ(Shape(tree, tree.GetRootItem()), c.shape) << c.shape;
  }
}

TEST(TreeCtrl, EachUpdateRebuildsTheWholeTree) {
  TreeForm form;
  CStdTreeCtrl& tree = form.Open();
  form.Fill({0, 1});
  tree.Update();
  form.Fill({0, 0, 0});
  tree.Update();
  EXPECT_EQ(Shape(tree, tree.GetRootItem()), "A,B,C");
  EXPECT_EQ(tree.GetCount(), 3u);
}

TEST(TreeCtrl, ShortFieldsGiveEmptyTextsAndDefaultImages) {
  TreeForm form;
  CStdTreeCtrl& tree = form.Open(true);
  form.Fill({0, 0, 0});
  form.values->RemoveAt(2, 1);
  for (const char* n : {"3", "5"}) form.normal->Add(n);
  tree.Update();
  struct Expect {
    const char* text;
    int image;
    int selectedImage;
  };
  const Expect expected[] = {{"A", 3, 3}, {"B", 5, 5}, {"", -1, -1}};
  HTREEITEM item = tree.GetRootItem();
  for (const Expect& e : expected) {
    ASSERT_NE(item, nullptr);
    int image = 0, selectedImage = 0;
    tree.GetItemImage(item, image, selectedImage);
    EXPECT_EQ(tree.GetItemText(item), e.text);
    EXPECT_EQ(image, e.image) << e.text;
    EXPECT_EQ(selectedImage, e.selectedImage) << "without a selected images field the normal image is used";
    item = tree.GetNextSiblingItem(item);
  }
}

TEST(TreeCtrl, AnItemWithoutAnImageShowsNone) {
  TreeForm form;
  CStdTreeCtrl& tree = form.Open(true);
  constexpr COLORREF kBack = RGB(250, 250, 200), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
  tree.SetBkColor(kBack);
  // Two 8x8 images, red then blue, in place of the configured list.
  std::vector<std::uint32_t> px(16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) px[static_cast<size_t>(y) * 16 + x] = x < 8 ? 0xFF0000u : 0x0000FFu;
  HBITMAP strip = ::CreateBitmap(16, 8, 1, 32, px.data());
  CImageList list;
  ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32, 2, 2));
  ASSERT_EQ(ImageList_Add(list.GetSafeHandle(), strip, nullptr), 0);
  ::DeleteObject(strip);
  tree.SetImageList(&list, TVSIL_NORMAL);
  // B's image is -1 in the field; D has no value there at all.
  form.Fill({0, 0, 0, 0});
  for (const char* n : {"0", "-1", "1"}) form.normal->Add(n);
  tree.Update();
  const COLORREF expected[] = {kRed, kBack, kBlue, kBack};
  int n = 0;
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item), ++n) {
    ASSERT_LT(n, 4);
    for (bool selected : {false, true}) {
      if (selected) tree.SelectItem(item);
      tree.Invalidate(TRUE);
      CRect label;
      ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
      auto picture = orvex::display::Capture(tree.GetSafeHwnd(), true);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->GetPixel(label.left - 5, label.CenterPoint().y), expected[n])
          << tree.GetItemText(item).str() << (selected ? ", selected" : "");
    }
  }
  EXPECT_EQ(n, 4);
  tree.SetImageList(nullptr, TVSIL_NORMAL);
}

TEST(TreeCtrl, ExpandAllOpensEveryBranch) {
  TreeForm form;
  CStdTreeCtrl& tree = form.Open();
  tree.ExpandAll();  // an empty tree: nothing to do
  form.Fill({0, 1, 2, 0, 1});
  tree.Update();
  ASSERT_TRUE(form.host.RunScript("Tree1.ExpandAll()\n"));
  for (HTREEITEM item : {tree.GetRootItem(), tree.GetChildItem(tree.GetRootItem()),
                         tree.GetNextSiblingItem(tree.GetRootItem())})
    EXPECT_TRUE(tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) << tree.GetItemText(item).str();
}

TEST(TreeCtrl, SelectionChangeRaisesOnSelchangeWithBothTexts) {
  TreeForm form;
  CStdTreeCtrl& tree = form.Open();
  form.Fill({0, 0});
  tree.Update();
  HTREEITEM first = tree.GetRootItem();
  tree.SelectItem(first);
  tree.SelectItem(tree.GetNextSiblingItem(first));
  EXPECT_EQ(GetProp(tree, "Tooltip"), ">A;A>B;");
}

TEST(TreeCtrl, DesignModeNeverTakesTheFields) {
  TreeForm form(false);
  CStdTreeCtrl& tree = form.Open();
  form.Fill({0, 1});
  tree.Update();
  EXPECT_EQ(tree.GetCount(), 0u);
}
