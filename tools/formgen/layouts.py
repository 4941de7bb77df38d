"""The layouts the generator writes: the sample forms of the bundled installation and the large
form of the form-open bench. A layout is data: a Form with its properties, its controls (nested
for containers) and the file of its script under scripts/. Rectangles are (left, top, width,
height) in form units; property values are the texts the form file holds.
"""

import xml.etree.ElementTree as ET
from dataclasses import dataclass, field

# Border types of the panel, by the index its BorderType property takes.
NONE, FLAT, RAISED, SUNKEN, EDGE_RAISED, EDGE_SUNKEN, ETCHED, BUMP = range(8)
# Anchors: the control keeps its place (0), follows the far edge (1) or stretches with it (2).
MOVE, RESIZE = 1, 2


@dataclass
class Pane:
    name: str
    children: list = field(default_factory=list)
    attrs: dict = field(default_factory=dict)   # the pane element's attributes (a tab's "Name")


@dataclass
class Control:
    kind: str
    name: str
    rect: tuple
    props: dict = field(default_factory=dict)
    children: list = field(default_factory=list)  # the pane "self" of a one-pane container
    binds: dict = field(default_factory=dict)   # bindable item -> "source.record.field"
    panes: list = field(default_factory=list)   # the panes of a container of several
    lists: dict = field(default_factory=dict)   # a child element -> [(entry element, text)]


@dataclass
class Form:
    name: str
    size: tuple
    props: dict = field(default_factory=dict)
    controls: list = field(default_factory=list)
    script: str = ""      # file under scripts/, "" for a form without script text
    linked: list = field(default_factory=list)
    encoded_copy: str = ""  # file name of an encoded copy, "" for none
    script_code: str = ""   # script text for a form without a script file
    file: str = ""          # the form file's name when it is not the form's name + ".xml"


def control(kind, name, rect, children=(), **props):
    """Any kind of controls.py; property values are written as their text."""
    return Control(kind, name, rect, {k: str(v) for k, v in props.items()}, list(children))


def panel(name, rect, border=NONE, color=None, children=(), **props):
    colour = {"BackColor": color} if color else {}
    return control("panel", name, rect, children, BorderType=border, **colour, **props)


def timer(name, rect, interval=1, enable=False, **props):
    return control("timer", name, rect, Interval=interval, Enable=1 if enable else 0, **props)


# ---- the main sample screen ------------------------------------------------------------------

BORDER_COLOURS = ["#F4F1DE", "#E07A5F", "#3D405B", "#81B29A", "#F2CC8F", "#A8DADC", "#457B9D", "#E9C46A"]


def _border_grid():
    cells = []
    for index, colour in enumerate(BORDER_COLOURS):
        column, row = index % 4, index // 4
        cells.append(panel(f"Border{index}", (16 + column * 116, 16 + row * 86, 100, 70), index, colour))
    return cells


def _nav():
    shades = ["#C9D6EA", "#B7C9E2", "#A5BCDA", "#93AFD2", "#81A2CA", "#6F95C2"]
    return [panel(f"Nav{i + 1}", (10, 10 + i * 40, 128, 30), RAISED, shade, HAnchor=RESIZE)
            for i, shade in enumerate(shades)]


MAIN = Form(
    "Main", (640, 420),
    props={"Title": "Orvex sample screen", "ScriptLanguage": "0"},
    controls=[
        panel("Header", (0, 0, 640, 48), EDGE_RAISED, "#2B4C7E", HAnchor=RESIZE, children=[
            panel("Beat", (12, 12, 24, 24), FLAT, "#F2C14E"),
            panel("Brand", (48, 14, 180, 20), SUNKEN, "#5C7FB0"),
            panel("Tools", (520, 12, 108, 24), BUMP, "#DCE6F2", HAnchor=MOVE),
        ]),
        panel("Nav", (0, 48, 150, 348), EDGE_SUNKEN, "#E8EEF6", VAnchor=RESIZE, children=_nav()),
        panel("Body", (150, 48, 490, 348), ETCHED, "#FFFFFF", HAnchor=RESIZE, VAnchor=RESIZE,
              children=_border_grid() + [
                  panel("Nest", (16, 196, 458, 136), SUNKEN, "#DDE6F0", HAnchor=RESIZE, children=[
                      panel("NestInner", (12, 12, 220, 112), EDGE_RAISED, "#B8C7DA", children=[
                          panel("NestCore", (12, 12, 96, 48), FLAT, "#2B4C7E", children=[
                              panel("NestDot", (36, 12, 24, 24), RAISED, "#F2C14E"),
                          ]),
                      ]),
                      panel("Sample", (248, 12, 196, 112), RAISED, "#81B29A", HAnchor=RESIZE),
                  ]),
              ]),
        panel("Status", (0, 396, 640, 24), SUNKEN, "#D6D3CE", HAnchor=RESIZE, VAnchor=MOVE),
        timer("Clock", (600, 400, 32, 16), interval=1, enable=True),
    ],
    script="Main.py",
)

# ---- a small screen whose script answers keys, size and load ----------------------------------

EVENTS = Form(
    "Events", (400, 240),
    props={"Title": "Events", "ScriptLanguage": "0"},
    controls=[
        panel("Lamp", (16, 16, 48, 48), RAISED, "#D6D3CE"),
        panel("Frame", (80, 16, 160, 96), NONE, "#FFFFFF", children=[
            panel("FrameCore", (16, 16, 48, 48), FLAT, "#2B4C7E"),
        ]),
        panel("Size", (16, 200, 368, 24), SUNKEN, "#E8EEF6", HAnchor=RESIZE, VAnchor=MOVE),
        timer("Tick", (360, 16, 24, 16), interval=1, enable=False),
    ],
    script="Events.py",
    encoded_copy="EventsEncoded.xml",
)

# ---- the standard controls on one order screen ----------------------------------------------

def _label(name, rect, text, **props):
    return control("label", name, rect, Text=text, **props)


def _order_panel():
    # Tab and Enter walk the order from the symbol down to the buttons (Enter in an edit or the
    # combo moves on; on a button it presses it).
    rows = [("Symbol", control("edit", "Symbol", (96, 12, 120, 22), Text="005930", TabOrder=1)),
            ("Price", control("curedit", "Price", (96, 40, 120, 22), Text="71500", TabOrder=2)),
            ("Quantity", control("spinedit", "Quantity", (96, 68, 120, 22), Text="10", TabOrder=3)),
            ("Market", control("combo", "Market", (96, 96, 120, 150), DataFile="SampleMarket.cmb",
                               CurItem=0, TabOrder=4))]
    children = []
    for index, (caption, editor) in enumerate(rows):
        children += [_label(f"{editor.name}Label", (12, 12 + index * 28, 80, 22), caption), editor]
    children += [
        control("radio", "Buy", (12, 130, 64, 20), Text="Buy", RadioGroup="Side", CheckValue="B",
                CheckState=1, TabOrder=5),
        control("radio", "Sell", (84, 130, 64, 20), Text="Sell", RadioGroup="Side", CheckValue="S", TabOrder=6),
        control("check", "Confirm", (12, 156, 120, 20), Text="Confirm order", CheckState=1, TabOrder=7),
        control("check", "Refresh", (136, 156, 104, 20), Text="Auto refresh", TabOrder=8),
        control("button", "Order", (12, 188, 108, 28), Text="Order", TabOrder=9),
        control("button", "Clear", (132, 188, 108, 28), Text="Clear", TabOrder=10),
    ]
    return children


CONTROLS = Form(
    "Controls", (520, 300),
    props={"Title": "Standard controls", "ScriptLanguage": "0"},
    controls=[
        _label("Title", (12, 8, 300, 24), "Order entry"),
        control("shape", "Rule", (12, 34, 496, 4), Shape=0),
        panel("Order", (12, 44, 252, 232), SUNKEN, "#E8EEF6", children=_order_panel()),
        control("tree", "Accounts", (276, 44, 232, 180), TabOrder=11),
        control("shape", "Lamp", (276, 236, 40, 40), Shape=1),
        _label("Status", (324, 246, 184, 22), "Ready"),
    ],
    script="Controls.py",
)

def _bound_edit(name, rect, field, **props):
    edit = control("edit", name, rect, **props)
    edit.binds = {"TextField": field}
    return edit


# ---- the sign-in and the code download the application shows before the main window ------------

HEADING_FONT = "NanumGothic,0,13,700,0,0,0"


def _banner(text, width):
    return panel("Banner", (0, 0, width, 48), NONE, "#2B4C7E", HAnchor=RESIZE, children=[
        _label("Heading", (16, 12, width - 32, 24), text, Align=0, Transparent=1, ForeColor="#FFFFFF",
               Font=HEADING_FONT),
    ])


def _secret_edit(name, rect, field, **props):
    edit = control("edit", name, rect, Password=1, MaxLen=32, **props)
    edit.binds = {"TextField": field}
    return edit


LOGIN = Form(
    "Login", (360, 212),
    props={"Title": "Sign in", "ScriptLanguage": "0"},
    controls=[
        _banner("Orvex - Sign in", 360),
        # PacketType: 0 Horizontal, 1 Vertical, 2 Raw.
        control("json", "LoginDS", (300, 56, 48, 20), DefFile="Login.xml", Service="LOGIN",
                PacketType=0),
        _label("UserIdLabel", (24, 68, 84, 22), "User ID", Align=0),
        # The tab order starts at the user ID: the form gives it the focus when it opens.
        _bound_edit("UserId", (112, 68, 168, 22), "LoginDS.In.UserId", TabOrder=1, MaxLen=16),
        _label("PasswordLabel", (24, 98, 84, 22), "Password", Align=0),
        # Enter in the password signs in (the user ID's Enter moves on to the password).
        _secret_edit("Password", (112, 98, 168, 22), "LoginDS.In.Password", TabOrder=2, WhenEnterMoveToNext=0),
        _label("Status", (24, 132, 312, 22), "Enter your user ID and password.", Align=0),
        control("shape", "Rule", (16, 160, 328, 4), Shape=0),
        control("button", "SignIn", (150, 172, 92, 28), Text="Sign in", TabOrder=3),
        control("button", "Cancel", (252, 172, 92, 28), Text="Cancel", TabOrder=4),
    ],
    script="Login.py",
    file="login.xml",
)

CODE_DOWN = Form(
    "CodeDown", (360, 132),
    props={"Title": "Code download", "ScriptLanguage": "0"},
    controls=[
        _banner("Orvex - Code download", 360),
        control("json", "CodesDS", (300, 56, 48, 20), DefFile="Codes.xml", Service="CODES",
                PacketType=1),
        _label("Status", (24, 64, 312, 22), "Downloading the code list...", Align=0),
        control("button", "Continue", (252, 96, 92, 28), Text="Continue", Show=0, TabOrder=1),
    ],
    script="CodeDown.py",
)

# ---- the containers: pages under tabs, boxes that split their room, a panel that scrolls -------

def _panes(kind, name, rect, panes, **props):
    """A container of several panes: panes is a list of (pane name, children[, caption])."""
    made = control(kind, name, rect, **props)
    made.panes = [Pane(p[0], list(p[1]), {"Name": p[2]} if len(p) > 2 else {}) for p in panes]
    return made


def _order_page():
    rows = [("Symbol", "005930"), ("Quantity", "10"), ("Price", "71500")]
    children = []
    for index, (caption, text) in enumerate(rows):
        children += [_label(f"{caption}Label", (16, 16 + index * 30, 80, 22), caption, Align=0),
                     control("edit", caption, (100, 16 + index * 30, 140, 22), Text=text, TabOrder=index + 1)]
    children.append(control("button", "Send", (100, 112, 140, 28), Text="Send order", TabOrder=4))
    return children


def _layout_page():
    watch = [_label(f"Watch{i}", (12 + i * 150, 12, 140, 22), name, Align=0, Border=1)
             for i, name in enumerate(["KOSPI 2,512.44", "KOSDAQ 845.12", "USD/KRW 1,318.50"])]
    left = [_label("AccountsLabel", (8, 8, 160, 22), "Accounts", Align=0), control("tree", "Accounts",
            (8, 34, 170, 180), VAnchor=RESIZE)]
    right = [_label("NoteLabel", (8, 8, 120, 22), "Note", Align=0),
             control("edit", "Note", (8, 34, 360, 22), Text="Drag the bars to share the room", HAnchor=RESIZE,
                     TabOrder=5)]
    columns = _panes("vbox", "Columns", (0, 0, 600, 222), [("Left", left), ("Right", right)], LeftWidth=190,
                     Border=1, HAnchor=RESIZE, VAnchor=RESIZE)
    return [_panes("hbox", "Split", (6, 6, 600, 338), [("Up", watch), ("Down", [columns])], TopHeight=110,
                   HAnchor=RESIZE, VAnchor=RESIZE)]


def _settings_page():
    options = []
    for index in range(12):
        column, row = index % 3, index // 3
        options.append(control("check", f"Option{index + 1}", (20 + column * 300, 20 + row * 150, 200, 20),
                                Text=f"Option {index + 1}", TabOrder=10 + index))
    options.append(control("edit", "FarAway", (640, 560, 200, 22), Text="The far corner", TabOrder=30))
    return [control("scrollpanel", "Options", (6, 6, 600, 338), ScrollWidth=880, ScrollHeight=620,
                    HAnchor=RESIZE, VAnchor=RESIZE, children=options)]


CONTAINERS = Form(
    "Containers", (640, 440),
    props={"Title": "Containers", "ScriptLanguage": "0"},
    controls=[
        _panes("tab", "Pages", (8, 8, 624, 392),
               [("Tab0", _order_page(), "Order"), ("Tab1", _layout_page(), "Layout"),
                ("Tab2", _settings_page(), "Settings")],
               HAnchor=RESIZE, VAnchor=RESIZE, TabOrder=0),
        _label("Status", (8, 408, 624, 22), "Ctrl+Tab turns the pages", Align=0, HAnchor=RESIZE, VAnchor=MOVE),
    ],
    script="Containers.py",
)

# ---- a printed report: title, column heads, three pages of rows and a foot -----------------------

_QUOTES = [("005930", "Samsung Elec", "71,500", "12,345,678"), ("000660", "SK hynix", "132,000", "3,210,987"),
           ("035420", "NAVER", "201,500", "654,321"), ("005380", "Hyundai Motor", "188,000", "987,654"),
           ("051910", "LG Chem", "452,000", "234,567"), ("068270", "Celltrion", "176,500", "876,543")]
# The body of one page at 96 pixels per inch: an A4 page (1066) less the title, head and tail.
_BODY_PAGE = 1066 - 60 - 30 - 30


def _report_cells(prefix, top, texts, **props):
    lefts = [10, 110, 290, 430]
    widths = [90, 170, 130, 150]
    return [_label(f"{prefix}{i}", (lefts[i], top, widths[i], 22), text, Align=0 if i < 2 else 2, **props)
            for i, text in enumerate(texts)]


def _report_rows():
    rows = []
    for page in range(3):
        for index, quote in enumerate(_QUOTES):
            rows += _report_cells(f"P{page + 1}R{index + 1}C", _BODY_PAGE * page + 10 + index * 26, quote)
    return rows


REPORT = Form(
    "Report", (600, 460),
    props={"Title": "Daily trade report", "ScriptLanguage": "0", "PrintControl": "Daily", "CustomHeadTail": "1"},
    controls=[
        _panes("report", "Daily", (8, 8, 584, 444),
               [("Title", [_label("Heading", (10, 14, 560, 32), "Daily trade report", Align=0,
                                  Font=HEADING_FONT)]),
                ("Head", _report_cells("Head", 4, ("Code", "Name", "Price", "Volume"), Border=1)),
                ("Body", _report_rows()),
                ("Tail", [_label("Foot", (10, 4, 560, 22), "Orvex - quotes as of the close", Align=0)])],
               TitleHeight=60, HeadHeight=30, TailHeight=30, PageCount=3, VAnchor=RESIZE),
    ],
    script="Report.py",
)

# ---- every control of the control library on one screen --------------------------------------

def _row(caption, editor, top):
    return [_label(f"{editor.name}Label", (8, top, 92, 22), caption, Align=0), editor]


def _entry_panel():
    # The entry walks down its rows by Tab and Enter, then the choices and the buttons.
    rows = [
        ("Symbol", control("edit", "Symbol", (104, 0, 180, 22), Text="005930", TabOrder=1)),
        ("Price", control("curedit", "Price", (104, 0, 180, 22), Text="71500", TabOrder=2)),
        ("Quantity", control("spinedit", "Quantity", (104, 0, 180, 22), Text="10", TabOrder=3)),
        ("Phone", control("maskedit", "Phone", (104, 0, 180, 22), Mask="(###) ###-####", Text="0212345678",
                          TabOrder=4)),
        ("Settlement", control("datetime", "Settle", (104, 0, 180, 22), TabOrder=5)),
        ("Trade time", control("datetimeedit", "Trade", (104, 0, 180, 22), Format="YYYY-MM-DD hh:mm",
                               MaxLen=16, TabOrder=6)),
        ("Market", control("combo", "Market", (104, 0, 180, 150), DataFile="SampleMarket.cmb", CurItem=0,
                           TabOrder=7)),
        ("Colour", control("colorpicker", "Swatch", (104, 0, 80, 22), ColorString="#2B4C7E", TabOrder=8)),
        ("Volume", control("slider", "Volume", (104, 0, 180, 26), MinPos=0, MaxPos=100, CurPos=40, TabOrder=9)),
        ("Filled", control("progress", "Level", (104, 0, 180, 18), CurPos=40)),
    ]
    children = []
    for index, (caption, editor) in enumerate(rows):
        top = 10 + index * 30
        editor.rect = (editor.rect[0], top) + editor.rect[2:]
        children += _row(caption, editor, top)
    children += [
        control("check", "Confirm", (8, 312, 130, 20), Text="Confirm order", CheckState=1, TabOrder=10),
        control("radio", "Buy", (150, 312, 60, 20), Text="Buy", RadioGroup="Side", CheckValue="B", CheckState=1,
                TabOrder=11),
        control("radio", "Sell", (214, 312, 60, 20), Text="Sell", RadioGroup="Side", CheckValue="S", TabOrder=12),
        control("button", "Send", (8, 342, 134, 28), Text="Send order", TabOrder=13),
        control("button", "PrintPage", (150, 342, 134, 28), Text="Print preview", TabOrder=14),
    ]
    return children


def _sub_form():
    made = control("subform", "Screens", (612, 40, 376, 232))
    made.lists = {"forms": [("form", "0301"), ("form", "0102")]}
    return made


GALLERY = Form(
    "Gallery", (1000, 640),
    props={"Title": "Control gallery", "ScriptLanguage": "0", "PrintControl": "Page", "CustomHeadTail": "1"},
    controls=[
        _label("Title", (12, 8, 600, 26), "Every control of the library", Align=0, Font=HEADING_FONT),
        panel("Entry", (12, 40, 296, 384), SUNKEN, "#E8EEF6", children=_entry_panel()),
        control("tree", "Accounts", (320, 40, 150, 120), TabOrder=15),
        control("image", "Logo", (480, 40, 120, 120), ImageFile="Gallery.gif", Stretch=1),
        control("shape", "Lamp", (320, 170, 40, 40), Shape=1, Transparent=0, BackColor="#76B041"),
        _label("LampLabel", (368, 178, 232, 24), "Shape, label and timer", Align=0),
        control("timer", "Pulse", (570, 178, 30, 20), Interval=1, Enable=1),
        control("marquee", "Ticker", (320, 218, 280, 26), Speed=30, Delta=2),
        control("barchart", "Bars", (320, 252, 280, 172)),
        control("meter", "Gauge1", (612, 280, 176, 144)),
        _sub_form(),
        control("simpleprint", "Page", (12, 434, 596, 170)),
        control("web", "Site", (800, 280, 188, 144), URL="https://www.example.com/markets"),
        control("gauge", "Legacy", (620, 434, 368, 60)),
        _label("Status", (620, 500, 368, 104), "Ready", Align=0, Border=1, Transparent=0, BackColor="#F8F8F8"),
    ],
    script="Gallery.py",
)

# The trading screens (Quote, Order, Balance, Chart, Board) are kept as their form files, not
# written from here.
SAMPLES = [MAIN, EVENTS, CONTROLS, LOGIN, CODE_DOWN, CONTAINERS, REPORT, GALLERY]


# ---- the bench form --------------------------------------------------------------------------

def bench_form(count):
    """A form of `count` controls: groups of ten (a panel holding eight panels and a timer),
    the remainder as loose panels."""
    groups, loose = divmod(count, 10)
    columns = 5
    controls = []
    for g in range(groups):
        x, y = 8 + (g % columns) * 200, 8 + (g // columns) * 160
        cells = [panel(f"G{g}C{c}", (8 + (c % 4) * 46, 8 + (c // 4) * 64, 40, 56), c % 8,
                       BORDER_COLOURS[(g + c) % len(BORDER_COLOURS)]) for c in range(8)]
        cells.append(timer(f"G{g}T", (160, 136, 24, 16)))
        controls.append(panel(f"G{g}", (x, y, 192, 152), EDGE_SUNKEN, "#E8EEF6", children=cells))
    rows = (groups + columns - 1) // columns
    for i in range(loose):
        controls.append(panel(f"L{i}", (8 + i * 36, 8 + rows * 160, 32, 32), RAISED, "#81B29A"))
    height = 8 + rows * 160 + (48 if loose else 0)
    return Form("Bench", (1008, max(height, 64)), props={"Title": f"{count} controls"}, controls=controls)


# ---- a Qt Designer form, for the Qt peer of the form-open bench ------------------------------

# Widget class -> our kind. A group box is a panel (our panels draw no title).
QT_KINDS = {"QLabel": "label", "QLineEdit": "edit", "QPushButton": "button", "QComboBox": "combo",
            "QCheckBox": "check", "QRadioButton": "radio", "QGroupBox": "panel"}


def _qt_prop(widget, name):
    return widget.find(f"property[@name='{name}']")


def _qt_font(widget):
    font = _qt_prop(widget, "font").find("font")
    bold = font.findtext("bold") == "true"
    return f"{font.findtext('family')},0,{font.findtext('pointsize')},{700 if bold else 400},0,0,0"


def _qt_control(widget, group, combos):
    cls, name = widget.get("class"), widget.get("name")
    g = _qt_prop(widget, "geometry").find("rect")
    rect = tuple(int(g.findtext(k)) for k in ("x", "y", "width", "height"))
    props = {"Font": _qt_font(widget)}
    text = _qt_prop(widget, "text")
    if text is not None:
        props["Text"] = text.findtext("string")
    checked = _qt_prop(widget, "checked")
    if cls in ("QCheckBox", "QRadioButton"):
        props["CheckState"] = "1" if checked is not None and checked.findtext("bool") == "true" else "0"
    if cls == "QRadioButton":
        props.update(RadioGroup=group, CheckValue=name)
    if cls == "QLineEdit":
        props["Align"] = "2"
    if cls == "QLabel":
        props["Align"] = "0"  # Qt's labels start at the left
    children = []
    if cls == "QGroupBox":
        props["BorderType"] = str(ETCHED)
        children = [_qt_control(child, name, combos) for child in widget.findall("widget")]
    if cls == "QComboBox":
        # Items the form gives its combo are set by the form's script when it loads.
        items = [item.find("property/string").text for item in widget.findall("item")]
        current = _qt_prop(widget, "currentIndex")
        combos.append((name, items, int(current.findtext("number")) if current is not None else -1))
        props.update(ItemType="0", ShowTextOnly="1")  # KeyIn: the script appends the items
    return Control(QT_KINDS[cls], name, rect, props, children)


def _one_checked_radio_per_group(controls, last=None):
    """Qt's radio buttons of one parent are exclusive while the form loads: of several marked
    checked, the last one stays checked."""
    last = {} if last is None else last
    for c in controls:
        if c.kind == "radio" and c.props.get("CheckState") == "1":
            group = c.props.get("RadioGroup", "")
            if group in last:
                last[group].props["CheckState"] = "0"
            last[group] = c
        _one_checked_radio_per_group(c.children, last)


def qt_ui_form(path):
    top = ET.parse(path).getroot().find("widget")
    g = _qt_prop(top, "geometry").find("rect")
    combos = []
    controls = [_qt_control(w, "", combos) for w in top.findall("widget")]
    _one_checked_radio_per_group(controls)
    lists = sorted({tuple(items) for _, items, _ in combos})
    name = top.get("name")
    script = ["LISTS = " + repr([list(items) for items in lists]),
              "COMBOS = " + repr([(n, lists.index(tuple(items)), cur) for n, items, cur in combos]),
              "",
              "",
              f"def {name}_OnLoad(self, arg):",
              "    names = globals()",
              "    for combo, items, current in COMBOS:",
              "        target = names[combo]",
              "        for key, text in enumerate(LISTS[items]):",
              "            target.Append(str(key), text)",
              "        target.CurItem = current"]
    return Form(name, (int(g.findtext("width")), int(g.findtext("height"))),
                props={"Title": _qt_prop(top, "windowTitle").findtext("string"), "Font": _qt_font(top),
                       "ScriptLanguage": "0"},
                controls=controls, script_code="\n".join(script))
