"""The control kinds a layout may use: one row per kind, keyed by a short name.

A row gives the ProgID the control library makes, the element name form files use when no control
registry is at hand (the registry's entry for the ProgID wins when there is one), whether the kind
holds child controls (its children go into its own <controls> element: pane "self", or the panes
the layout names for containers of several panes), and the properties every control of the kind
is written with unless the layout says otherwise.
New controls join by adding a row here and using the kind in a layout.
"""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Kind:
    progid: str
    element: str
    container: bool = False
    defaults: dict = field(default_factory=dict)


KINDS = {
    "panel": Kind("Standard.Panel.1", "Panel", container=True, defaults={"BorderType": "0"}),
    "scrollpanel": Kind("Standard.ScrollPanel.1", "ScrollPanel", container=True),
    "tab": Kind("Standard.TabCtrl.1", "Tab", container=True),
    "hbox": Kind("Standard.HBox.1", "HBox", container=True),
    "vbox": Kind("Standard.VBox.1", "VBox", container=True),
    "report": Kind("Report.Container.1", "Report", container=True),
    "timer": Kind("Standard.TimerCtrl.1", "Timer", defaults={"Interval": "1", "Enable": "0"}),
    "combo": Kind("Standard.ComboCtrl.1", "Combo"),
    "tree": Kind("Standard.TreeCtrl.1", "Tree"),
    "button": Kind("Standard.ButtonCtrl.1", "Button"),
    "label": Kind("Standard.LabelCtrl.1", "Label"),
    "shape": Kind("Standard.ShapeCtrl.1", "Shape"),
    "check": Kind("Standard.CheckBoxCtrl.1", "CheckBox"),
    "radio": Kind("Standard.RadioBoxCtrl.1", "RadioButton"),
    "edit": Kind("Standard.EditCtrl.1", "Edit"),
    "curedit": Kind("Standard.CurEditCtrl.1", "CurEdit"),
    "spinedit": Kind("Standard.SpinEditCtrl.1", "SpinEdit"),
    "maskedit": Kind("Standard.MaskEditCtrl.1", "MaskEdit"),
    "datetime": Kind("Standard.DateTimeCtrl.1", "DateTime"),
    "datetimeedit": Kind("Standard.DateTimeEdit.1", "DateTimeEdit"),
    "colorpicker": Kind("Standard.ColorPickerCtrl.1", "ColorPicker"),
    "slider": Kind("Standard.SliderCtrl.1", "Slider"),
    "progress": Kind("Standard.ProgressCtrl.1", "Progress"),
    "image": Kind("Standard.ImageCtrl.1", "Image"),
    "marquee": Kind("Standard.MarqueeCtrl.1", "Marquee"),
    "barchart": Kind("Standard.BarChartCtrl.1", "BarChart"),
    "meter": Kind("Standard.AnalogMeterCtrl.1", "AnalogMeter"),
    "subform": Kind("Standard.SubForm.1", "SubForm"),
    "simpleprint": Kind("Standard.SimplePrint.1", "SimplePrint"),
    "web": Kind("Standard.WebControl.1", "Web"),
    "gauge": Kind("Sample.Gauge.1", "Gauge"),
    "cat": Kind("Feedwell.Cat.1", "Cat"),
    "json": Kind("Feedwell.Json.1", "Json"),
}

# Properties written first, in this order, for every control and for the form; the rest follow
# in the order the layout gives them.
LEADING = ("Name", "Left", "Top", "Width", "Height")
