"""The layouts the generator writes: the sample forms of the bundled installation and the large
form of the form-open bench. A layout is data: a Form with its properties, its controls (nested
for containers) and the file of its script under scripts/. Rectangles are (left, top, width,
height) in form units; property values are the texts the form file holds.
"""

from dataclasses import dataclass, field

# Border types of the panel, by the index its BorderType property takes.
NONE, FLAT, RAISED, SUNKEN, EDGE_RAISED, EDGE_SUNKEN, ETCHED, BUMP = range(8)
# Anchors: the control keeps its place (0), follows the far edge (1) or stretches with it (2).
MOVE, RESIZE = 1, 2


@dataclass
class Control:
    kind: str
    name: str
    rect: tuple
    props: dict = field(default_factory=dict)
    children: list = field(default_factory=list)


@dataclass
class Form:
    name: str
    size: tuple
    props: dict = field(default_factory=dict)
    controls: list = field(default_factory=list)
    script: str = ""      # file under scripts/, "" for a form without script text
    linked: list = field(default_factory=list)
    encoded_copy: str = ""  # file name of an encoded copy, "" for none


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

SAMPLES = [MAIN, EVENTS]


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
