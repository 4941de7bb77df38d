// The property bag: registration and indexes, the element's lines, the reader, property paths
// for reading and setting, and the settings tree.
#include <gtest/gtest.h>

#include "PropertyObject.h"
#include "platform/messagebox.h"
#include "platform/treeview.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::ReadObject;
using vantrel_test::WriteObject;

// A small object with one value of each kind the writer handles, a command and child lists.
class Item : public CPropertyObject {
 public:
  // InitProperty is virtual, but during construction the call reaches Item's own version, so a
  // class derived from Item would have to register its additions itself.
  explicit Item(const char* name = "ITEM") {
    SetName(name);
    InitProperty();
  }
  // Registration order fixes the positions 0 to 3, and both the written file and the tree follow
  // it. The tests count on this: the tree test expects RUN at 3, and InsertNodeAtPositions takes
  // TEXT from 0.
  void InitProperty() override {
    AppendProperty(PROP_TEXT, "TEXT", &Item::GetText, &Item::SetText);
    AppendProperty(PROP_INT, "COUNT", &Item::GetCount, &Item::SetCount);
    // SECRET has a fixed text and a setter but no getter. It is left out when writing, yet an
    // element of that name in a file still reaches SetSecret.
    AppendProperty(PROP_HIDDEN, "SECRET", "s", &Item::SetSecret);
    AppendProperty(PROP_COMMAND, "RUN", "", &Item::Run);
  }
  CString GetText() { return text; }
  void SetText(const CString& v) { text = v; }
  CString GetCount() { return CString::Formatted("%d", count); }
  void SetCount(const CString& v) { count = std::atoi(v); }
  void Run(const CString& v) { runs.Add(v); }
  void SetSecret(const CString& v) { secret = v; }

  CString text;
  CString secret;
  int count = 0;
  CStringArray runs;
};

// A parent that registers children of two names.
struct Family {
  Item parent{"SHEET"};
  Item axis0{"YAXIS"}, axis1{"YAXIS"}, frame0{"SUBFRAME"}, frame1{"SUBFRAME"};
  // The names are interleaved on purpose, to show that order is kept across names while indexes
  // count per name: both axes get 0 and 1, and so do both frames. The second argument 1 asks for
  // such a new index.
  Family() {
    parent.AppendProperty(&axis0, 1);
    parent.AppendProperty(&frame0, 1);
    parent.AppendProperty(&axis1, 1);
    parent.AppendProperty(&frame1, 1);
  }
};

TEST(PropertyBag, NewIndexesFollowTheLargestOfTheirName) {
  Item parent, a("SUBFRAME"), b("SUBFRAME"), c("SUBFRAME");
  EXPECT_EQ(parent.GetNewIdx("SUBFRAME"), 0);
  parent.AppendProperty(&a, 1);
  b.SetIdx(2);
  // The 0 keeps the index set beforehand. With 0 and 2 in use the next one is 3, the largest plus
  // one, so the gap at 1 is not filled.
  parent.AppendProperty(&b, 0);
  EXPECT_EQ(parent.GetNewIdx("SUBFRAME"), 3);
  parent.AppendProperty(&c, 1);
  EXPECT_EQ(c.GetIdx(), 3);
  parent.RemoveProperty(&b);
  EXPECT_EQ(parent.GetNewIdx("SUBFRAME"), 4) << "removal does not renumber";
  EXPECT_EQ(parent.FindPos(&b), -1);
}

TEST(PropertyBag, WritesOneValuePerLineWithTabsAndCrLf) {
  Family family;
  family.parent.text = "A & B < C";
  family.parent.count = 7;
  family.axis1.text = "right";
  const std::string expected =
      "\t<SHEET IDX='0'>\r\n"
      "\t\t<TEXT>A &amp; B &lt; C</TEXT>\r\n"
      "\t\t<COUNT>7</COUNT>\r\n"
      "\t\t<YAXIS IDX='0'>\r\n\t\t\t<TEXT></TEXT>\r\n\t\t\t<COUNT>0</COUNT>\r\n\t\t</YAXIS>\r\n"
      "\t\t<SUBFRAME IDX='0'>\r\n\t\t\t<TEXT></TEXT>\r\n\t\t\t<COUNT>0</COUNT>\r\n\t\t</SUBFRAME>\r\n"
      "\t\t<YAXIS IDX='1'>\r\n\t\t\t<TEXT>right</TEXT>\r\n\t\t\t<COUNT>0</COUNT>\r\n\t\t</YAXIS>\r\n"
      "\t\t<SUBFRAME IDX='1'>\r\n\t\t\t<TEXT></TEXT>\r\n\t\t\t<COUNT>0</COUNT>\r\n\t\t</SUBFRAME>\r\n"
      "\t</SHEET>\r\n";
  EXPECT_EQ(WriteObject(family.parent, 1), expected);
  Item empty("EMPTY");
  // An emptied bag still writes its opening and closing lines with name and index.
  empty.ReomveAllProperty();
  EXPECT_EQ(WriteObject(empty), "<EMPTY IDX='0'>\r\n</EMPTY>\r\n");
}

TEST(PropertyBag, ReadsBackWhatItWrote) {
  Family written;
  written.parent.text = "x&y<z \"quoted\" 한글";
  written.axis1.count = 42;
  const std::string xml = WriteObject(written.parent);
  Family read;
  ReadObject(read.parent, xml);
  EXPECT_EQ(read.parent.text, written.parent.text);
  EXPECT_EQ(read.axis1.count, 42);
  // Writing the second object again and comparing the whole text also covers the values that are
  // not checked one by one above.
  EXPECT_EQ(WriteObject(read.parent), xml);
}

TEST(PropertyBag, ReaderSkipsUnknownElementsAndNeverRunsCommands) {
  Item item;
  ReadObject(item,
             "<ITEM><NOSUCH>1</NOSUCH><!-- note --><TEXT>kept</TEXT><RUN>C:/x</RUN><SECRET>y</SECRET>"
             "<COUNT>5</COUNT></ITEM>");
  EXPECT_EQ(item.text, "kept");
  EXPECT_EQ(item.secret, "y") << "a hidden value with a setter is read";
  EXPECT_EQ(item.count, 5);
  EXPECT_EQ(item.runs.GetSize(), 0) << "a command in a file is not run";
  // The same command that the reader passed over does run when it is set by path, and its text
  // arrives as the argument.
  EXPECT_EQ(item.SetPropA("RUN", "now"), 1);
  ASSERT_EQ(item.runs.GetSize(), 1);
  EXPECT_EQ(item.GetPropA("RUN"), "") << "a command reads back as its stored text";
  EXPECT_EQ(WriteObject(item).find("RUN"), std::string::npos) << "commands are never written";
}

TEST(PropertyBag, ReaderMatchesIdxWithoutCase) {
  Family family;
  // The element with idx='1' comes first in the file and must still go to axis1, so matching by
  // file order alone would fail here.
  ReadObject(family.parent, "<SHEET><YAXIS idx='1'><TEXT>second</TEXT></YAXIS><YAXIS><TEXT>first</TEXT></YAXIS></SHEET>");
  EXPECT_EQ(family.axis1.text, "second");
  EXPECT_EQ(family.axis0.text, "first") << "without IDX the first node of the name takes it";
}

TEST(PropertyPath, SettingReachesChildrenByIndexPositionAndStar) {
  Family family;
  // Index and position now disagree: frame0 is at position 0 with index 5, frame1 at position 1
  // with index 1. Square brackets look for the index and round ones for the position, counted
  // among children of that name, since the axes and plain values in between do not shift it.
  family.frame0.SetIdx(5);  // indexes need not follow positions
  family.frame1.SetIdx(1);
  EXPECT_EQ(family.parent.SetPropA("SUBFRAME[1].TEXT", "by index"), 1);
  EXPECT_EQ(family.frame1.text, "by index");
  EXPECT_EQ(family.parent.SetPropA("SUBFRAME(0).TEXT", "by position"), 1);
  EXPECT_EQ(family.frame0.text, "by position");
  // The result is 1 although two axes are set, so it reports success and is not a count.
  EXPECT_EQ(family.parent.SetPropA("YAXIS[*].COUNT", 9), 1);
  EXPECT_EQ(family.axis0.count, 9);
  EXPECT_EQ(family.axis1.count, 9);
  EXPECT_EQ(family.parent.GetPropA("YAXIS[*].COUNT"), "9") << "reading a star reads index 0";
  EXPECT_EQ(family.parent.GetPropA("SUBFRAME[1].TEXT"), "by index");
  Item lonely("SHEET");
  EXPECT_EQ(lonely.SetPropA("YAXIS[*].COUNT", 1), 0) << "no axis to reach";
}

TEST(PropertyPath, MissingPathsAreRefused) {
  Family family;
  orvex::test::ClearAnswers();
  EXPECT_EQ(family.parent.SetPropA("YAXSI[0].COUNT", "1"), 0);
  // The trailing dot leaves an empty last segment, which is refused even though COUNT itself
  // exists.
  EXPECT_EQ(family.parent.SetPropA("COUNT.", "1"), 0);
  EXPECT_EQ(family.parent.SetPropA("NOSUCH", "1"), 0);
  EXPECT_EQ(family.parent.SetPropA("YAXIS[7].COUNT", "1"), 0);

  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty()) << "setting shows no message";

  orvex::test::PushMessageBoxAnswer(IDOK);
  // Reading differs from setting: a missing segment before the last shows a message and still
  // returns an empty text. The message names the object searched and the segment without its [0].
  EXPECT_EQ(family.parent.GetPropA("YAXSI[0].COUNT"), "");
  const std::vector<CString> texts = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "SHEET에서 YAXSI속성을 찾을수 없습니다.");
  EXPECT_EQ(family.parent.GetPropA("NOSUCH"), "") << "a missing last segment is just empty";
  EXPECT_EQ(family.parent.FindProperty(CString("YAXIS[0].NOSUCH")), nullptr);
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

TEST(PropertyBag, CopyPropSetsTheValuesThisBagHas) {
  Item from, to;
  from.text = "copied";
  from.count = 3;
  from.GetPropA("TEXT");
  from.GetPropA("COUNT");
  // Here 0 goes with a successful copy, the reverse of SetPropA, where 0 means that nothing was
  // set.
  EXPECT_EQ(to.CopyProp(&from), 0);
  EXPECT_EQ(to.text, "copied");
  EXPECT_EQ(to.count, 3);
}

TEST(PropertyBag, SwapAndInsertKeepTheFileOrder) {
  Family family;
  // The swap exchanges positions 4 and 7, which puts frame1 ahead of frame0 and makes axis0 the
  // last YAXIS. The inserted item therefore lands right behind axis0, and takes index 2 because 0
  // and 1 are in use.
  family.parent.SwapProperty(&family.axis0, &family.frame1);
  EXPECT_LT(family.parent.FindPos(&family.frame1), family.parent.FindPos(&family.frame0));
  Item extra("YAXIS");
  family.parent.InsertProperty(&extra, 1);
  EXPECT_EQ(family.parent.FindPos(&extra), family.parent.FindPos(&family.axis0) + 1);
  EXPECT_EQ(extra.GetIdx(), 2);
}

class PropertyTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tree is a child of this window, so the window is created first, and destroying it in
    // TearDown takes the tree along.
    window.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr);
    tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &window, 1);
  }
  void TearDown() override { window.DestroyWindow(); }
  int Children(HTREEITEM item) {
    int n = 0;
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) ++n;
    return n;
  }
  CWnd window;
  CTreeCtrl tree;
};

TEST_F(PropertyTree, ShowsValuesUnderNamesAndChildrenByIndex) {
  Family family;
  family.parent.text = "t";
  family.parent.GetPropertyTree(&tree, TVI_ROOT);
  HTREEITEM first = tree.GetRootItem();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tree.GetItemText(first), "TEXT");
  EXPECT_EQ(tree.GetItemText(tree.GetChildItem(first)), "t");
  HTREEITEM item = first;
  CStringArray names;
  for (; item; item = tree.GetNextSiblingItem(item)) names.Add(tree.GetItemText(item));
  // Four values of the parent's own plus four children make 8. SECRET is among them at position 2,
  // so a hidden value is missing from the file but listed in the tree. Children are labelled with
  // round brackets.
  ASSERT_EQ(names.GetSize(), 8);
  EXPECT_EQ(names[3], "RUN");
  EXPECT_EQ(names[5], "SUBFRAME(0)");
  EXPECT_EQ(tree.GetChildItem(tree.GetNextSiblingItem(tree.GetNextSiblingItem(tree.GetNextSiblingItem(first)))),
            nullptr)
      << "a command has no value item";
}

TEST_F(PropertyTree, InsertNodeAtPositions) {
  Item item;
  HTREEITEM root = tree.InsertItem("root");
  tree.InsertItem("a", root);
  tree.InsertItem("b", root);
  CPropertyNode* node = item.GetPropertyAt(0);
  ASSERT_NE(item.InsertNode(0, &tree, root, node), nullptr);
  EXPECT_EQ(tree.GetItemText(tree.GetChildItem(root)), "TEXT");
  // The successful insert raised the count from two to three, so position 4 would leave a gap. The
  // count below shows that the refused call added nothing.
  EXPECT_EQ(item.InsertNode(4, &tree, root, node), nullptr) << "the parent has three children";
  EXPECT_EQ(Children(root), 3);
}

}  // namespace
