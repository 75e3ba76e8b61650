// Layout of the main window: frames, controls, fonts, colours, tab order.
// Places and sizes are in twips; a control inside a frame is placed
// relative to the frame.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <cstddef>
#include <iterator>

#include "combo_wheel.h"
#include "main_window_controls.h"
#include "twips.h"
#include "window_fonts.h"

namespace maskcheck {

namespace {

constexpr const char* kCaption = "Sample Program (Transmit Spectrum Mask Check) V1.1";
constexpr int kClientWidth = 10485;
constexpr int kClientHeight = 7905;
constexpr int kDesignLeft = 840;
constexpr int kDesignTop = 1365;
const QColor kStartButtonColour(0xC0, 0xFF, 0xC0);

class Builder {
 public:
  explicit Builder(QWidget& form)
      : form_(form),
        dpi_x_(form.screen()->logicalDotsPerInchX()),
        dpi_y_(form.screen()->logicalDotsPerInchY()) {}

  QRect Px(const TwipsRect& r) const { return TwipsToPixels(r, dpi_x_, dpi_y_); }

  QWidget& Form() { return form_; }

  template <class Widget>
  Widget* Place(Widget* widget, const char* name, const TwipsRect& r) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(Px(r));
    return widget;
  }

  template <class Widget>
  Widget* Control(Widget* widget, const char* name, const TwipsRect& r) {
    widget->setFont(ControlFont());
    return Place(widget, name, r);
  }

  QGroupBox* Frame(const char* name, const char* caption, const TwipsRect& r) {
    return Control(new QGroupBox(QString::fromLatin1(caption), &form_), name, r);
  }

  QLineEdit* TextBox(QWidget* parent, const char* name, const TwipsRect& r) {
    auto* box = Control(new QLineEdit(parent), name, r);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
  }

  QLabel* Label(QWidget* parent, const char* name, const char* caption, const TwipsRect& r) {
    auto* label = Control(new QLabel(QString::fromLatin1(caption), parent), name, r);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
  }

  // A list plus free text. No completer: a typed text stays exactly as
  // typed (no case change, no finishing it from the list), and Enter adds
  // nothing to the list. The wheel turns it only while it has the focus.
  QComboBox* ComboBox(QWidget* parent, const char* name, const TwipsRect& r) {
    auto* combo = Control(new QComboBox(parent), name, r);
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    WheelOnlyWhenFocused(combo);
    return combo;
  }

  template <class Button>
  Button* Choice(QWidget* parent, const char* name, const char* caption, const TwipsRect& r) {
    return Control(new Button(QString::fromLatin1(caption), parent), name, r);
  }

 private:
  QWidget& form_;
  double dpi_x_;
  double dpi_y_;
};

}  // namespace

MainWindowControls BuildMainWindowControls(QWidget& form) {
  InstallFontSubstitutes();
  Builder b(form);
  form.setObjectName(QStringLiteral("MainWindow"));
  form.setWindowTitle(QString::fromLatin1(kCaption));
  form.setFont(FormFont());
  form.resize(b.Px({0, 0, kClientWidth, kClientHeight}).size());
  form.move(b.Px({kDesignLeft, kDesignTop, 0, 0}).topLeft());

  MainWindowControls c{};
  // Frames, row by row.
  c.standardFrame = b.Frame("standardFrame", "Standard", {360, 0, 4695, 855});
  c.channelFrame = b.Frame("channelFrame", "Channel", {5160, 0, 2295, 855});
  c.referenceFrame = b.Frame("referenceFrame", "Reference Power", {7560, 0, 2295, 855});
  c.centerFrequencyFrame =
      b.Frame("centerFrequencyFrame", "Center Freqency", {360, 960, 2295, 975});
  c.spanFrame = b.Frame("spanFrame", "Span", {2760, 960, 2295, 975});
  c.rbwFrame = b.Frame("rbwFrame", "Resolution Bandwidth", {5160, 960, 2295, 975});
  c.vbwFrame = b.Frame("vbwFrame", "Video Bandwidth", {7560, 960, 2295, 975});
  c.refLevelFrame = b.Frame("refLevelFrame", "Refelence level [dBm]", {360, 2040, 2295, 975});
  c.attenuatorFrame = b.Frame("attenuatorFrame", "Input attenuator [dB]", {2760, 2040, 2295, 975});
  c.detectorFrame = b.Frame("detectorFrame", "Detector", {5160, 2040, 2295, 975});
  c.traceCalcFrame = b.Frame("traceCalcFrame", "Trace calc", {7560, 2040, 2295, 975});
  c.passesFrame = b.Frame("passesFrame", "Measurment times", {360, 3120, 2295, 975});
  c.sweepCountFrame = b.Frame("sweepCountFrame", "Sweep count for MH/AVG", {7560, 3120, 2295, 975});

  c.standard11aBox = b.Choice<QCheckBox>(c.standardFrame, "standard11aBox", "IEEE Std 802.11a",
                                         {240, 360, 2055, 255});
  c.standard11bBox = b.Choice<QCheckBox>(c.standardFrame, "standard11bBox", "IEEE Std 802.11b",
                                         {2640, 360, 1695, 255});
  c.standard11aBox->setChecked(true);

  c.channelEdit = b.TextBox(c.channelFrame, "channelEdit", {240, 480, 1095, 285});

  // Option buttons with one parent form one exclusive group.
  c.peakButton =
      b.Choice<QRadioButton>(c.referenceFrame, "peakButton", "Peak", {240, 360, 735, 255});
  c.chPowerButton =
      b.Choice<QRadioButton>(c.referenceFrame, "chPowerButton", "CH.Power", {1080, 360, 1095, 255});
  c.peakButton->setChecked(true);

  c.centerFrequencyEdit =
      b.TextBox(c.centerFrequencyFrame, "centerFrequencyEdit", {240, 480, 1095, 285});
  c.cfUnitLabel = b.Label(c.centerFrequencyFrame, "cfUnitLabel", "MHz", {1440, 600, 615, 255});
  c.spanEdit = b.TextBox(c.spanFrame, "spanEdit", {240, 480, 1095, 285});
  c.spanUnitLabel = b.Label(c.spanFrame, "spanUnitLabel", "MHz", {1440, 600, 495, 255});
  c.rbwEdit = b.TextBox(c.rbwFrame, "rbwEdit", {240, 480, 1095, 285});
  c.rbwUnitLabel = b.Label(c.rbwFrame, "rbwUnitLabel", "kHz", {1440, 600, 495, 255});
  c.vbwEdit = b.TextBox(c.vbwFrame, "vbwEdit", {240, 450, 1095, 285});
  c.vbwUnitLabel = b.Label(c.vbwFrame, "vbwUnitLabel", "kHz", {1440, 600, 615, 255});

  c.refLevelUnitLabel = b.Label(c.refLevelFrame, "refLevelUnitLabel", "dBm", {1320, 600, 735, 255});
  // The reference level box belongs to the window, not to refLevelFrame, and lies
  // in front of the frame where the other frames hold their boxes.
  c.refLevelEdit = b.TextBox(&b.Form(), "refLevelEdit", {600, 2520, 1095, 285});
  c.refLevelEdit->raise();

  c.attenuatorCombo = b.ComboBox(c.attenuatorFrame, "attenuatorCombo", {240, 480, 1335, 315});
  c.detectorCombo = b.ComboBox(c.detectorFrame, "detectorCombo", {240, 480, 1455, 315});
  c.traceCalcCombo = b.ComboBox(c.traceCalcFrame, "traceCalcCombo", {240, 480, 1335, 315});

  c.passesEdit = b.TextBox(c.passesFrame, "passesEdit", {240, 360, 855, 285});
  c.passesUnitLabel = b.Label(c.passesFrame, "passesUnitLabel", "times", {1200, 480, 495, 255});
  c.sweepCountEdit = b.TextBox(c.sweepCountFrame, "sweepCountEdit", {240, 480, 1095, 285});
  c.sweepCountUnitLabel =
      b.Label(c.sweepCountFrame, "sweepCountUnitLabel", "times", {1440, 600, 495, 255});

  // The Start button keeps the window's 12 pt font.
  c.startButton = b.Place(new QPushButton(QStringLiteral("Start Measurement"), &form),
                          "startButton", {2760, 3240, 4695, 855});
  QPalette green = c.startButton->palette();
  green.setColor(QPalette::Button, kStartButtonColour);
  c.startButton->setPalette(green);
  // Enter on the focused button starts a run; the window has no default button.
  c.startButton->setAutoDefault(true);

  c.logView = b.Control(new QPlainTextEdit(&form), "logView", {360, 4320, 9615, 3255});
  c.logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  c.logView->setTabChangesFocus(true);

  QWidget* const tab_order[] = {
      c.startButton,   c.standard11aBox, c.standard11bBox,      c.channelEdit,
      c.peakButton,    c.chPowerButton,  c.centerFrequencyEdit, c.spanEdit,
      c.rbwEdit,       c.vbwEdit,        c.refLevelEdit,        c.attenuatorCombo,
      c.detectorCombo, c.traceCalcCombo, c.passesEdit,          c.sweepCountEdit,
      c.logView};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  c.startButton->setFocus();
  return c;
}

}  // namespace maskcheck
