// The design grid and the guide lines: anchored positions, snapping of moved and sized
// rectangles, the guide-line file written and read, lines inserted from the context menu and
// dragged with the mouse.
#include "design_test_util.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "platform/file.h"
#include "platform/messagebox.h"

using namespace design_test;
using orvex::display::kShift;

namespace {

const char kEmptyForm[] = "<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                          "<Button Name=\"B\" Left=\"40\" Top=\"40\" Width=\"50\" Height=\"20\"/>"
                          "</self></controls></F>";

class GuideLines : public DesignTest {
 protected:
  CMultiRectTracker& Tracker() { return *grapper().GetTracker(); }
  void Reference() { Tracker().SetReferenceWindow(form); }
  std::string SaveLines() {
    const std::string path = env->root + "/lines.xml";
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return "";
    CXMLData::StartUniCode(file);
    Tracker().SaveGuideLines(file, 0);
    file.Close();
    return FromUtf16(ReadBytes(path));
  }
};

}  // namespace

TEST_F(GuideLines, AnchoredLinesFollowTheFormsEdgesAndAreSavedAsStored) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  EXPECT_TRUE(Tracker().GetVerticalLines().empty());
  CPoint point;
  form->fnCFGuideLineInsertVR(153, "", point);
  form->fnCFGuideLineInsertVC(151, "", point);
  form->fnCFGuideLineInsertHT(155, "", point);
  EXPECT_EQ(CMultiRectTracker::Resolve(-4, 0, 300), 296);
  EXPECT_EQ(CMultiRectTracker::Resolve(-4, 0, 400), 396);
  EXPECT_EQ(CMultiRectTracker::Resolve(0, 0, 301), 150);
  EXPECT_EQ(Pixel(296, 100), RGB(192, 192, 192));
  EXPECT_EQ(Pixel(150, 100), RGB(192, 192, 192));
  EXPECT_EQ(Pixel(100, 4), RGB(192, 192, 192));
  SavePng("guidelines.png");
  EXPECT_EQ(SaveLines(),
            "<GuideLines>\r\n\t<VLines>\r\n\t\t<pos x = \"-4\" />\r\n\t\t<pos x = \"0\" />\r\n\t</VLines>\r\n"
            "\t<HLines>\r\n\t\t<pos y = \"4\" />\r\n\t</HLines>\r\n</GuideLines>\r\n");
  form->fnCFGuideLineRemoveAll(104, "", point);
  EXPECT_TRUE(Tracker().GetVerticalLines().empty());
  EXPECT_TRUE(Tracker().GetHorizontalLines().empty());
}

TEST_F(GuideLines, MovedEdgesSnapWithinEightPixelsAndTheEarlierLineWinsATie) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  struct Case {
    const char* lines;
    CRect in;
    CRect out;
  };
  const Case cases[] = {
      {"<pos x=\"100\"/>", {93, 10, 143, 30}, {100, 10, 150, 30}},   // 7 away: taken, the width kept
      {"<pos x=\"100\"/>", {91, 10, 141, 30}, {91, 10, 141, 30}},    // 9 away: too far
      {"<pos x=\"100\"/>", {50, 10, 101, 30}, {49, 10, 100, 30}},    // no line by the left edge: the right snaps
      {"<pos x=\"100\"/><pos x=\"90\"/>", {95, 10, 145, 30}, {100, 10, 150, 30}},  // a tie: the earlier line
      {"<pos x=\"90\"/><pos x=\"100\"/>", {95, 10, 145, 30}, {90, 10, 140, 30}},
  };
  Reference();
  for (const Case& c : cases) {
    WriteBytes(env->root + "/snap.xml", std::string("<GuideLines><VLines>") + c.lines + "</VLines></GuideLines>");
    grapper().LoadGuideLines((env->root + "/snap.xml").c_str());
    Tracker().SetHitCode(CRectTracker::hitMiddle);
    CRect r = c.in;
    Tracker().SnapToGuideLines(r);
    EXPECT_EQ(r, c.out) << c.lines << " " << c.in.left;
  }
  // Sizing by the right edge moves only that edge; 9 away is too far.
  Tracker().SetHitCode(CRectTracker::hitRight);
  CRect r(10, 10, 101, 30);
  Tracker().SnapToGuideLines(r);
  EXPECT_EQ(r, CRect(10, 10, 100, 30));
  r = CRect(10, 10, 81, 30);
  Tracker().SnapToGuideLines(r);
  EXPECT_EQ(r, CRect(10, 10, 81, 30));
}

TEST_F(GuideLines, GridSnappingTruncatesByTheHitCode) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  struct Case {
    int hit;
    CRect in;
    CRect out;
  };
  const Case cases[] = {
      {CRectTracker::hitMiddle, {13, -3, 63, 17}, {8, 0, 58, 20}},
      {CRectTracker::hitBottomRight, {13, 13, 63, 45}, {13, 13, 56, 40}},
      {CRectTracker::hitTop, {13, 13, 63, 45}, {13, 8, 63, 45}},
  };
  for (const Case& c : cases) {
    Tracker().SetHitCode(c.hit);
    CRect r = c.in;
    Tracker().SnapToGrid(r);
    EXPECT_EQ(r, c.out) << c.hit;
  }
  Tracker().SetGridSpacing(1, 8);
  CRect r(13, 13, 63, 45);
  Tracker().SnapToGrid(r);
  EXPECT_EQ(r, CRect(13, 13, 63, 45));
}

TEST_F(GuideLines, FilesAreReadWhateverTheRootAndMissingListsAddNothing) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  WriteBytes(env->root + "/h.xml",
             "<Anything><HLines><pos y=\"12\"/><!-- c --><pos y=\"-7\"/><pos x=\"5\"/><pos y=\"abc\"/>"
             "<other y=\"3\"/></HLines></Anything>");
  grapper().LoadGuideLines((env->root + "/h.xml").c_str());
  EXPECT_TRUE(Tracker().GetVerticalLines().empty());
  EXPECT_EQ(Tracker().GetHorizontalLines(), (std::vector<int>{12, -7, 0}));
  // A file that cannot be read leaves the lists empty.
  grapper().LoadGuideLines((env->root + "/missing.xml").c_str());
  EXPECT_TRUE(Tracker().GetHorizontalLines().empty());
  WriteBytes(env->root + "/bad.xml", "<GuideLines><VLines>");
  grapper().LoadGuideLines((env->root + "/bad.xml").c_str());
  EXPECT_TRUE(Tracker().GetVerticalLines().empty());
}

TEST_F(GuideLines, DraggedLinesMoveAreCopiedWithShiftAndGoAwayPastTheEdge) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  WriteBytes(env->root + "/drag.xml",
             "<GuideLines><VLines><pos x=\"200\"/><pos x=\"-20\"/><pos x=\"0\"/></VLines>"
             "<HLines><pos y=\"150\"/></HLines></GuideLines>");
  grapper().LoadGuideLines((env->root + "/drag.xml").c_str());
  Drag({{200, 120}, {205, 120}, {220, 120}});
  EXPECT_EQ(Tracker().GetVerticalLines(), (std::vector<int>{220, -20, 0}));
  EXPECT_TRUE(Selected().empty());
  // A right-anchored line copied with Shift: a second right-anchored line, the first in place.
  Drag({{280, 120}, {270, 120}, {250, 120}}, kShift);
  EXPECT_EQ(Tracker().GetVerticalLines(), (std::vector<int>{220, -20, 0, -50}));
  // The centre line cannot be grabbed; a press there selects the form.
  Click(150, 120);
  EXPECT_EQ(Selected(), std::vector<std::string>{"F"});
  // Past the bottom edge a horizontal line is gone; lines are grabbed whatever is selected.
  Click(60, 50);
  Drag({{100, 150}, {100, 160}, {100, 260}});
  EXPECT_EQ(Selected(), std::vector<std::string>{"B"});
  EXPECT_TRUE(Tracker().GetHorizontalLines().empty());
  // A left-anchored line let go at the very edge stays a left line.
  Drag({{220, 100}, {210, 100}, {0, 100}});
  EXPECT_EQ(Tracker().GetVerticalLines().front(), 1);
}

TEST_F(GuideLines, SavedFromTheMenuIntoTheUserTemplateFolder) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  CPoint point;
  form->fnCFGuideLineInsertVR(153, "", point);
  const std::string path = env->root + "/UserData/Template/GuideLines/mine.xml";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  orvex::test::PushAnswer(path.c_str());
  form->fnCFGuideLineSave(102, "", point);
  const std::string text = FromUtf16(ReadBytes(path));
  EXPECT_EQ(text.substr(0, 41), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");
  EXPECT_NE(text.find("<pos x = \"-4\" />"), std::string::npos);
  // The file reads back into the same lines.
  form->fnCFGuideLineRemoveAll(104, "", point);
  grapper().LoadGuideLines(path.c_str());
  EXPECT_EQ(Tracker().GetVerticalLines(), std::vector<int>{-4});
  // A cancelled dialog writes nothing.
  std::filesystem::remove(path);
  orvex::test::PushAnswer("cancel");
  form->fnCFGuideLineSave(102, "", point);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GuideLines, ControlTemplatesHoldTheSelectionInSelectionOrder) {
  ASSERT_EQ(OpenDesign("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                       "<Button Name=\"A\" Left=\"10\" Top=\"10\" Width=\"50\" Height=\"20\"/>"
                       "<Button Name=\"Z\" Left=\"10\" Top=\"50\" Width=\"50\" Height=\"20\"/>"
                       "</self></controls></F>"),
            1);
  Click(20, 60);
  Click(20, 20, kShift);
  const std::string path = env->root + "/UserData/Template/Controls/two.xml";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  orvex::test::PushAnswer(path.c_str());
  CPoint point;
  form->fnCFSaveControlTemplate(302, "", point);
  const std::string text = FromUtf16(ReadBytes(path));
  const std::size_t z = text.find("Name=\"Z\"");
  const std::size_t a = text.find("Name=\"A\"");
  ASSERT_NE(z, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(z, a);
  EXPECT_EQ(text.substr(text.size() - 14), "</UserControl>");
  // The template pastes back as new controls.
  CXMLParser parser;
  ASSERT_TRUE(parser.Open(path.c_str()));
  EXPECT_EQ(form->PasteControls(parser.GetRoot()), 1);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Button1", "Button2"}));
}

TEST_F(GuideLines, FormTemplatesHoldTheFormAsItsFileDoesAndOpenAgain) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  Click(60, 50);
  Key(VK_RIGHT);
  const std::string path = env->root + "/UserData/Template/Forms/form.xml";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  orvex::test::PushAnswer(path.c_str());
  CPoint point;
  form->fnCFSaveFormTemplate(301, "", point);
  const std::string text = FromUtf16(ReadBytes(path));
  EXPECT_EQ(text.substr(0, 41), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");
  ASSERT_EQ(OpenDesign(text), 1);
  EXPECT_EQ(Grab("B"), CRect(41, 40, 91, 60));
}

TEST_F(GuideLines, DraggedControlsSnapToALineNearTheirEdge) {
  ASSERT_EQ(OpenDesign(kEmptyForm), 1);
  CPoint point;
  form->fnCFGuideLineInsertVR(153, "", point);
  Click(60, 50);
  // The right edge ends at 90 + 203 = 293, 3 from the line at 296: the button's right edge takes it.
  Drag({{70, 45}, {80, 47}, {273, 47}});
  EXPECT_EQ(Grab("B"), CRect(246, 42, 296, 62));
  // Sized by its bottom-right handle onto nothing near: no snap.
  Drag({{298, 64}, {290, 70}, {280, 80}});
  EXPECT_EQ(Grab("B"), CRect(246, 42, 278, 78));
}
