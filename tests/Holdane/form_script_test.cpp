// The form's load sequence and its script: the order of a load, events raised by controls and
// by the form, the form's methods called from Python, script errors, the global message, the
// context menu of linked screens, and form files named by scripts staying in the form folder.
#include <algorithm>
#include <map>

#include "ContextMenu.h"
#include "Quillon/Log.h"
#include "api/MenuManager.h"
#include "holdane_test_util.h"
#include "support/FakeComDialog.h"

using namespace holdane_test;

namespace {

// The tests drive a form from C++ and let its Python script answer, mostly through B.Note, which
// writes to the log shared with the test controls. A test marks the log's size after the load and
// compares only what LogFrom returns from there. The forms come either from sample.xml or from
// FormWithScript, which wraps a script around a fixed set of controls. Dialogs, menus and form
// links are played by fakes and hooks; those that refer to a test's locals by pointer or reference
// are detached before the locals go.
class FormScript : public FormTest {
 protected:
  std::vector<std::string> LogFrom(std::size_t first) {
    const auto& log = HoldaneTestLog();
    // The clamp turns a mark beyond the end, as after a cleared log, into an empty result instead
    // of an invalid range.
    return std::vector<std::string>(log.begin() + static_cast<long>(std::min(first, log.size())), log.end());
  }
};

// A form with one button and a script; the button notes what the script tells it.
std::string FormWithScript(const char* script) {
  // Positions matter to the drop test: B starts at 10,10 and Inner at 100+5,10+5 = 105,15 of the
  // form. Only B has a TabOrder, so the tab list starts with one entry. The script sits in CDATA
  // and may hold < and &, but not the closing ]]>.
  return std::string(
             "<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
             "<Button Name=\"B\" Left=\"10\" Top=\"10\" Width=\"60\" Height=\"20\" TabOrder=\"1\"/>"
             "<Panel Name=\"P\" Left=\"100\" Top=\"10\" Width=\"150\" Height=\"100\"><controls><self>"
             "<Button Name=\"Inner\" Left=\"5\" Top=\"5\" Width=\"40\" Height=\"20\"/></self></controls></Panel>"
             "</self></controls><script><![CDATA[") +
         script + "]]></script></F>";
}

}  // namespace

TEST_F(FormScript, LoadRunsPanesControlsScriptLinkedScreensBindingsAndOnLoadInOrder) {
  NewForm();
  // The argument has to be there before Open, because OnLoad runs inside it; OpenFile would leave
  // no place to set it.
  form->SetArgument("arg1");
  ASSERT_EQ(form->Open(host, Fixture("sample.xml").c_str()), 1);
  // The number after the colon is 0 until the linked screens are read and 2 afterwards, the size
  // checked below. There is no Pump between Open and the comparison, so the whole sequence has to
  // happen inside Open.
  const std::vector<std::string> expected = {
      // each control complete (properties, window, run-time tooltip) before the next
      "LoadXML Btn1", "Create Btn1", "AfterCreate Btn1", "LoadXML Btn2", "Create Btn2", "AfterCreate Btn2",
      "LoadXML Btn3", "Create Btn3", "AfterCreate Btn3", "LoadXML Btn4", "Create Btn4", "AfterCreate Btn4",
      // the script runs before the linked screens are read; bindings see them
      "script:0", "FindBindables:2 Btn1", "FindBindables:2 Btn2", "FindBindables:2 Btn3", "FindBindables:2 Btn4",
      "AfterLoad Btn1", "AfterLoad Btn2", "AfterLoad Btn3", "AfterLoad Btn4", "OnLoad arg1:2",
      "AfterCallOnLoad Btn1", "AfterCallOnLoad Btn2", "AfterCallOnLoad Btn3", "AfterCallOnLoad Btn4"};
  EXPECT_EQ(HoldaneTestLog(), expected);
  EXPECT_EQ(form->IsLoading(), 0);
  EXPECT_EQ(form->GetSystemLinkedForms().GetSize(), 2);
  // The panes in file order; the form's own pane first.
  CStringArray panes;
  form->GetPaneList(panes);
  ASSERT_EQ(panes.GetSize(), 2);
  EXPECT_EQ(panes[0], "self");
  EXPECT_EQ(panes[1], "extra");
}

TEST_F(FormScript, ScriptReactsToAControlsEventAndCallsTheFormsMethods) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml"), "T050"), 1);
  CCtrlBase* button = Find("Btn1");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(orvex::display::Click(button->GetHwnd(), 5, 5));
  Pump();
  // T050 is the code handed to OpenFile, so the text proves both that the event arrived and that
  // the script could ask the form for its code.
  EXPECT_EQ(Prop(Find("Btn3"), "Text"), "clicked T050");
}

TEST_F(FormScript, ScriptsCreateAndDestroyControlsOfTheRegistryOnly) {
  ASSERT_EQ(OpenText(FormWithScript(
                "def Make(xml):\n"
                "    return str(F.CreateControlByXml(xml))\n"
                "def MakeIn(xml):\n"
                "    return str(P.CreateControlByXml(xml, 'self'))\n"
                "def Drop(name):\n"
                "    F.DestoryControl(name)\n"
                "def DropInner(name):\n"
                "    P.DestoryControl(name)\n")),
            1);
  Call("Make", "<Button Name=\"New1\" Left=\"5\" Top=\"150\" Width=\"40\" Height=\"20\" TabOrder=\"2\"/>");
  CCtrlBase* made = Find("New1");
  ASSERT_NE(made, nullptr);
  // FindControl with a null name gives the form itself, which has to be the parent of a control
  // made through F.
  EXPECT_EQ(made->GetParentControl(), static_cast<CCtrlBase*>(form->FindControl(nullptr)));
  // B from the file plus New1, which carries a TabOrder of its own.
  EXPECT_EQ(form->GetTabOrderList().GetSize(), 2);
  // Elements the registry does not know, and text that is no XML, make nothing.
  Call("Make", "<Gizmo Name=\"G\"/>");
  // The tag breaks off in the middle of an attribute, so the parser has to fail without disturbing
  // the form.
  Call("Make", "<Button Name=");
  EXPECT_EQ(Find("G"), nullptr);
  Call("MakeIn", "<Label Name=\"InnerLabel\" Width=\"40\" Height=\"20\"/>");
  EXPECT_EQ(Find("InnerLabel")->GetParentControl(), Find("P"));

  // A container destroys only its own children.
  Call("Drop", "Inner");
  // Find also reaches controls inside panels, so Inner being found means that F left its
  // grandchild alone.
  EXPECT_NE(Find("Inner"), nullptr);
  Call("DropInner", "Inner");
  EXPECT_EQ(Find("Inner"), nullptr);
  Call("Drop", "New1");
  EXPECT_EQ(Find("New1"), nullptr);
  // Back to B alone: destroying New1 also took it out of the tab list.
  EXPECT_EQ(form->GetTabOrderList().GetSize(), 1);
}

TEST_F(FormScript, FormEventsAndMethods) {
  ASSERT_EQ(OpenText(FormWithScript(
                         "def F_OnGlobalMessage(self, kind, value):\n"
                         "    B.Note(kind + '=' + value)\n"
                         "def F_OnStartQuery(self):\n"
                         "    B.Note('start')\n"
                         "def F_OnEndQuery(self):\n"
                         "    B.Note('end')\n"
                         "def F_OnSize(self, cx, cy, zoom):\n"
                         "    B.Note('size %d %d %d' % (cx, cy, zoom))\n"
                         "def Code():\n"
                         "    return F.GetTrCode()\n"
                         "def Cursor():\n"
                         "    return F.GetCursorPos()\n"
                         "def Close(text):\n"
                         "    F.Close(True, text)\n"),
                     "T777"),
            1);
  // Taken after the load, so that only the events raised below are compared.
  const std::size_t mark = HoldaneTestLog().size();
  ::SendMessage(form->GetFormHwnd(), CStdFormContainer::kGlobalMessage, reinterpret_cast<WPARAM>("type"),
                reinterpret_cast<LPARAM>("value"));
  // A posted global message carries pointers nobody keeps alive: it is dropped.
  static const char kGone[] = "posted";
  ::PostMessage(form->GetFormHwnd(), CStdFormContainer::kGlobalMessage, reinterpret_cast<WPARAM>(kGone),
                reinterpret_cast<LPARAM>(kGone));
  // kGone is static and still readable here. Had the posted message been delivered, the log would
  // hold posted=posted, so its absence below shows the drop and not a lucky read.
  Pump();
  // Two starts and three ends leave one start and one end in the log: a repeated notification is
  // not passed to the script, nor is a surplus end.
  form->QueryNotify(1);
  form->QueryNotify(1);
  form->QueryNotify(0);
  form->QueryNotify(0);
  form->QueryNotify(0);
  ::MoveWindow(form->GetFormHwnd(), 0, 0, 320, 210, TRUE);
  EXPECT_EQ(LogFrom(mark), (std::vector<std::string>{"type=value:0", "start:0", "end:0", "size 320 210 100:0"}));

  EXPECT_EQ(Call("Code"), "T777");
  POINT cursor;
  ::GetCursorPos(&cursor);
  ::ScreenToClient(form->GetFormHwnd(), &cursor);
  // The expected value is worked out separately from the screen position, so the script has to
  // receive client coordinates of the form, as text x,y.
  EXPECT_EQ(Call("Cursor"), CString::Formatted("%d,%d", static_cast<int>(cursor.x), static_cast<int>(cursor.y)).str());

  FakeComDialog dialog("Thessal.FormDialog.1", nullptr);
  form->SetFormDlg(&dialog);
  Call("Close", "done");
  CString answer;
  // The text given to Close travels through the dialog's ReturnValue.
  dialog.GetValueString("ReturnValue", answer);
  EXPECT_EQ(answer, "done");
  // The dialog is a local, while the form lives until TearDown; the form must not keep the
  // pointer.
  form->SetFormDlg(nullptr);
}

TEST_F(FormScript, ScriptWithASyntaxErrorIsTracedAndTheFormStillOpens) {
  // The main window is shared by the whole process and may hold records of earlier tests.
  env->mainWindow.records.clear();
  ASSERT_EQ(OpenText(FormWithScript("def broken(:\n    pass\n")), 1);
  // An ASSERT, because the next line indexes the first record.
  ASSERT_FALSE(env->mainWindow.records.empty());
  EXPECT_STREQ(env->mainWindow.records[0].source, "Python");
  // Controls are loaded before the script runs, so a script that does not compile costs none of
  // them.
  EXPECT_NE(Find("B"), nullptr);
  EXPECT_EQ(form->IsLoading(), 0);
}

TEST_F(FormScript, RunDialogOpensFormsOfTheFormFolderOnly) {
  ASSERT_EQ(OpenText(FormWithScript("def Run(name):\n    return str(F.RunDialog(name, 'args'))\n")), 1);
  app.MenuManager().AddItem("M100", "Menu", "Menu item", "menu/dlg.xml");
  // A menu code leads to a path too, and that path has to pass the same folder check as a name
  // given directly.
  app.MenuManager().AddItem("M666", "Bad", "Bad item", "../outside.xml");
  CString opened;
  // The fake dialog stands in for the real one, so none of the named files has to exist. It notes
  // the path it was given and builds its answer from Args, which shows that both reached it.
  app.SetDialogHandler("Thessal.FormDialog.1", [&](FakeComDialog& dialog) {
    opened = dialog.String("Form");
    dialog.m_strResult = "answer from " + dialog.String("Args");
    return 1;
  });
  const std::string dir = env->root;
  // The refused names cover different ways out. sub/../../escape.xml enters a subfolder first but
  // ends one level above the form folder. The one built from dir and /../escape.xml begins with
  // the folder's own path, so comparing prefixes without resolving the dots would let it through.
  struct Case {
    std::string name;
    std::string path;  // "" when refused
  } cases[] = {
      {"dlg.xml", dir + "/dlg.xml"},
      {"sub/dlg.xml", dir + "/sub/dlg.xml"},
      {dir + "/abs.xml", dir + "/abs.xml"},
      {"M100", dir + "/menu/dlg.xml"},
      {"../escape.xml", ""},
      {"sub/../../escape.xml", ""},
      {"/etc/passwd", ""},
      {dir + "/../escape.xml", ""},
      {"M666", ""},
  };
  for (const Case& c : cases) {
    // Emptied in each round; otherwise a refused name would show the path of the case before.
    opened.Empty();
    const std::string result = Call("Run", c.name.c_str());
    if (c.path.empty()) {
      // None is Python's str(None): a refused RunDialog returns no value and raises no error.
      EXPECT_EQ(result, "None") << c.name;
      EXPECT_TRUE(opened.IsEmpty()) << c.name;
    } else {
      EXPECT_EQ(result, "answer from args") << c.name;
      EXPECT_EQ(opened, c.path.c_str()) << c.name;
    }
  }
  // Each dialog that was opened has been released again.
  EXPECT_EQ(app.LiveDialogs(), 0);
}

TEST_F(FormScript, ContextMenuListsLinkedScreensAndOpensThePickedOne) {
  app.MenuManager().AddItem("T100", "t", "Screen 100", "a.xml");
  app.MenuManager().AddItem("T200", "t", "Screen 200", "b.xml");
  std::vector<std::string> shown;
  int pick = 0;
  // The hook takes the place of the popup: it flattens the menu into text, two spaces for each
  // level, and the command it returns counts as the user's choice.
  CContextMenu::SetTrackHook([&](const CContextMenu& menu, const std::vector<CContextMenu::Item>& items) {
    shown.clear();
    // A std::function, because the lambda has to call itself for submenus.
    std::function<void(const std::vector<CContextMenu::Item>&, const std::string&)> walk =
        [&](const std::vector<CContextMenu::Item>& level, const std::string& indent) {
          for (const auto& item : level) {
            const CContextMenu::Entry& entry = menu.GetEntry(item.entry);
            shown.push_back(indent + (entry.IsSeparator() ? std::string("---") : entry.text.str()));
            if (entry.text == "Screen 200") pick = item.command;
            walk(item.children, indent + "  ");
          }
        };
    walk(items, "");
    return pick;
  });
  ASSERT_EQ(OpenFile(Fixture("sample.xml"), "T050"), 1);
  // The window is shared between tests, so older commands would spoil the comparison below.
  env->mainWindow.commands.clear();
  // A spot where no control lies: the form is the control under the point, and its entries are
  // there once.
  orvex::display::MouseButton(form->GetFormHwnd(), 380, 280, 3, true);
  orvex::display::MouseButton(form->GetFormHwnd(), 380, 280, 3, false);
  Pump();
  EXPECT_EQ(shown, (std::vector<std::string>{"Linked Screen", "  Screen 100", "  Screen 200", "My Linked Screen",
                                             "  Config My Linked Screen...", "---", "Add to My Favorities..."}));
  // Picking an entry sends the screen's code to the main window, not the text shown in the menu.
  EXPECT_EQ(env->mainWindow.commands, (std::vector<std::string>{"T200"}));

  // A form without a TR code has no entries of its own.
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  // If no menu is tracked, the hook does not run and the old list would remain.
  shown.clear();
  orvex::display::MouseButton(form->GetFormHwnd(), 380, 280, 3, true);
  orvex::display::MouseButton(form->GetFormHwnd(), 380, 280, 3, false);
  Pump();
  EXPECT_TRUE(shown.empty());
  // The hook is static and refers to shown and pick, which end with this test.
  CContextMenu::SetTrackHook(nullptr);
}

// The application's form links as the forms see them: the user's lists by screen, stored in
// memory; a disk that refuses the file answers 0.
class MemoryFormLinks : public IFormLinks {
 public:
  virtual ~MemoryFormLinks() = default;
  std::map<CString, CStringArray> links;
  bool writable = true;

  int Load(const char*) override { return 1; }
  // Null means that the screen has no list. Otherwise the pointer leads into the map, so a later
  // SetLinks for the same screen changes what it shows.
  const CStringArray* GetLinks(const char* trCode) override {
    const auto found = links.find(trCode);
    return found == links.end() ? nullptr : &found->second;
  }
  // The refusal comes before the map is touched, so a failed store leaves the previous list whole.
  int SetLinks(const char* trCode, const CStringArray& codes) override {
    if (!writable) return 0;
    links[trCode].Copy(codes);
    return 1;
  }
  int Save() override { return writable ? 1 : 0; }
};

std::vector<std::string> Texts(const CStringArray& array) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i].str());
  return out;
}

// My Linked Screen comes from the application's form links: the screen's own code, codes the
// menu does not know and screens the user may not open are left out. "Config My Linked
// Screen..." stores the edited list for the screen; a list that cannot be stored is kept for
// the run and the screen's message line says so.
TEST_F(FormScript, UserLinkedScreensComeFromTheFormLinksAndConfigStoresThem) {
  MemoryFormLinks links;
  // The application keeps this pointer to a local; it is taken back at the end of the test.
  app.SetFormLinks(&links);
  app.MenuManager().AddItem("T100", "t", "Screen 100", "a.xml");
  app.MenuManager().AddItem("T200", "t", "Screen 200", "b.xml");
  app.MenuManager().AddItem("T300", "t", "Screen 300", "c.xml");
  app.MenuManager().AddItem("T050", "t", "This screen", "sample.xml");
  app.MenuManager().Close("T300");
  // The stored order is T200, T050, T999, T300, T100. Dropping the screen itself, the unknown code
  // and the closed T300 leaves T200, T100, still in that order.
  links.links["T050"].Add("T200");
  for (const char* code : {"T050", "T999", "T300", "T100"}) links.links["T050"].Add(code);
  std::vector<std::string> shown;
  CString pick;
  CContextMenu::SetTrackHook([&](const CContextMenu& menu, const std::vector<CContextMenu::Item>& items) {
    shown.clear();
    int command = 0;
    std::function<void(const std::vector<CContextMenu::Item>&, const std::string&)> walk =
        [&](const std::vector<CContextMenu::Item>& level, const std::string& indent) {
          for (const auto& item : level) {
            const CContextMenu::Entry& entry = menu.GetEntry(item.entry);
            // An entry with a command also shows its id, so the expected lines fix the numbering;
            // submenu titles and separators have no command and show text alone.
            shown.push_back(indent + (entry.IsSeparator() ? std::string("---") : entry.text.str()) +
                            (item.command ? " " + std::to_string(entry.id) : std::string()));
            // The first match in walking order wins. Screen 100 can stand both under Linked Screen
            // and under My Linked Screen, and either one leads to T100.
            if (!command && entry.text == pick) command = item.command;
            walk(item.children, indent + "  ");
          }
        };
    walk(items, "");
    return command;
  });
  const auto rightClick = [&](const char* entry) {
    // Set before the click, since the hook reads it while Pump handles the click.
    pick = entry;
    orvex::display::MouseButton(form->GetFormHwnd(), 380, 280, 3, true);
    orvex::display::MouseButton(form->GetFormHwnd(), 380, 280, 3, false);
    Pump();
  };
  ASSERT_EQ(OpenFile(Fixture("sample.xml"), "T050"), 1);
  EXPECT_EQ(Texts(form->GetUserLinkedForms()), (std::vector<std::string>{"T200", "T100"}));
  env->mainWindow.commands.clear();
  rightClick("Screen 100");
  // User screens are numbered upwards from 400 in list order.
  const std::vector<std::string> mine = {"My Linked Screen", "  Screen 200 400", "  Screen 100 401", "  ---",
                                         "  Config My Linked Screen... 20"};
  const auto at = std::find(shown.begin(), shown.end(), mine[0]);
  // Guards the range at + 5 below, and fails as well when the title was not found and at equals
  // the end.
  ASSERT_GE(shown.end() - at, 5);
  EXPECT_EQ(std::vector<std::string>(at, at + 5), mine);
  EXPECT_EQ(env->mainWindow.commands, (std::vector<std::string>{"T100"}));

  int runs = 0;
  std::vector<std::string> handedIn;
  // The dialog gets the present list in m_entries and edits it in place; a result of 1 accepts the
  // edit.
  app.SetDialogHandler("Thessal.LinkFormDlg.1", [&](FakeComDialog& dialog) {
    ++runs;
    handedIn = Texts(dialog.m_entries);
    dialog.m_entries.RemoveAll();
    dialog.m_entries.Add("T300");
    dialog.m_entries.Add("T200");
    return 1;
  });
  rightClick("Config My Linked Screen...");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(handedIn, (std::vector<std::string>{"T200", "T100"}));
  // T300 is closed to the user but still shown here, because the list is taken over as edited. The
  // filter applies when the screen is loaded, as the reopening below shows.
  EXPECT_EQ(Texts(form->GetUserLinkedForms()), (std::vector<std::string>{"T300", "T200"}));
  EXPECT_EQ(Texts(links.links["T050"]), (std::vector<std::string>{"T300", "T200"}));
  EXPECT_EQ(app.LiveDialogs(), 0);

  // Cancel stores nothing.
  app.SetDialogHandler("Thessal.LinkFormDlg.1", [](FakeComDialog& dialog) {
    // The list is emptied before the cancel, so storing it regardless of the result 2 would be
    // noticed.
    dialog.m_entries.RemoveAll();
    return 2;
  });
  rightClick("Config My Linked Screen...");
  EXPECT_EQ(Texts(links.links["T050"]), (std::vector<std::string>{"T300", "T200"}));

  // Reopened, the screen shows what was stored, less what the user may not open.
  ASSERT_EQ(OpenFile(Fixture("sample.xml"), "T050"), 1);
  EXPECT_EQ(Texts(form->GetUserLinkedForms()), (std::vector<std::string>{"T200"}));

  links.writable = false;
  app.SetDialogHandler("Thessal.LinkFormDlg.1", [](FakeComDialog& dialog) {
    dialog.m_entries.RemoveAll();
    dialog.m_entries.Add("T100");
    return 1;
  });
  // The status text is shared, so it is reset first; what is found afterwards comes from this
  // attempt.
  CLog::SetStatusBar("");
  rightClick("Config My Linked Screen...");
  EXPECT_EQ(Texts(form->GetUserLinkedForms()), (std::vector<std::string>{"T100"}));
  EXPECT_EQ(Texts(links.links["T050"]), (std::vector<std::string>{"T300", "T200"})) << "the stored list is as it was";
  EXPECT_NE(CLog::GetStatusBar().Find("could not be saved"), -1) << CLog::GetStatusBar().str();
  CContextMenu::SetTrackHook(nullptr);
  // links ends here, while the application and the still open form live on into TearDown.
  app.SetFormLinks(nullptr);
}

TEST_F(FormScript, ControlsShowTheirTooltipsAtRunTime) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Button Name=\"B\" Width=\"60\" Height=\"20\" Tooltip=\"first line^second line\"/>"
                     "</self></controls></F>"),
            1);
  CToolTipCtrl& tips = form->GetToolTip();
  CCtrlBase* button = Find("B");
  ASSERT_EQ(tips.GetToolCount(), 1);
  CString text;
  tips.GetText(text, CWnd::FromHandle(button->GetHwnd()));
  // The ^ in the property stands for a line break in the shown tip.
  EXPECT_EQ(text, "first line\nsecond line");
  button->GetTypeInfo("Tooltip")->setPropAsString(button, u"");
  // Clearing the property at run time removes the tool itself instead of leaving a blank tip
  // behind.
  EXPECT_EQ(tips.GetToolCount(), 0);
}

TEST_F(FormScript, DroppedTextReachesEveryControlOfThatTag) {
  ASSERT_EQ(OpenText(FormWithScript("def B_DragDrop(self, text, x, y):\n"
                                    "    B.Note('B %s %d %d' % (text, x, y))\n"
                                    "def Inner_DragDrop(self, text, x, y):\n"
                                    "    B.Note('Inner %s %d %d' % (text, x, y))\n")),
            1);
  const std::size_t mark = HoldaneTestLog().size();
  COleDataObject data;
  // Only the first = separates: the tag is Button and the text hello=world, with its own = kept.
  data.SetText("Button=hello=world");
  EXPECT_EQ(form->OnDragEnter(form, &data, 0, CPoint(15, 15)), DROPEFFECT_LINK);
  EXPECT_TRUE(form->OnDrop(form, &data, 0, CPoint(15, 15)));
  data.SetText("no separator");
  // Without a separator there is no tag to address, so the drop is refused and adds nothing to the
  // log.
  EXPECT_FALSE(form->OnDrop(form, &data, 0, CPoint(15, 15)));
  // The point in each control's own client coordinates.
  EXPECT_EQ(LogFrom(mark), (std::vector<std::string>{"B hello=world 5 5:0", "Inner hello=world -90 0:0"}));
}

TEST_F(FormScript, LoadOpensAnotherFormOfTheFormFolderIntoThisOne) {
  WriteForm("other.xml", "<F Name=\"F\" Width=\"200\" Height=\"100\"><controls><self>"
                         "<Button Name=\"X\" Width=\"40\" Height=\"20\" TabOrder=\"1\"/></self></controls>"
                         "<linked>T9</linked></F>");
  // F.Load takes the host window as a number, so the handle is written into the script text as a
  // decimal literal.
  const std::string script = "def Load(name):\n    F.Load(" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(host)) + ", name)\n";
  ASSERT_EQ(OpenText(FormWithScript(script.c_str())), 1);
  // A path out of the form folder is refused before anything is torn down, so the present form
  // keeps its controls.
  Call("Load", "../other.xml");
  EXPECT_NE(Find("B"), nullptr);
  // The call comes from the script of the form being replaced, so the old content goes while its
  // own function is running.
  Call("Load", "other.xml");
  EXPECT_EQ(Find("B"), nullptr);
  ASSERT_NE(Find("X"), nullptr);
  // One entry, and it is X: a leftover from the first form would be a pointer to the destroyed B.
  ASSERT_EQ(form->GetTabOrderList().GetSize(), 1);
  EXPECT_EQ(form->GetTabOrderList()[0], Find("X"));
  EXPECT_EQ(form->GetSystemLinkedForms().GetSize(), 1);
}
