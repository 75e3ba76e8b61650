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
#include "form1_controls.h"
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

Form1Controls BuildForm1Controls(QWidget& form) {
  InstallFontSubstitutes();
  Builder b(form);
  form.setObjectName(QStringLiteral("Form1"));
  form.setWindowTitle(QString::fromLatin1(kCaption));
  form.setFont(FormFont());
  form.resize(b.Px({0, 0, kClientWidth, kClientHeight}).size());
  form.move(b.Px({kDesignLeft, kDesignTop, 0, 0}).topLeft());

  Form1Controls c{};
  // Frames, row by row.
  c.Frame1 = b.Frame("Frame1", "Standard", {360, 0, 4695, 855});
  c.Frame2 = b.Frame("Frame2", "Channel", {5160, 0, 2295, 855});
  c.Frame13 = b.Frame("Frame13", "Reference Power", {7560, 0, 2295, 855});
  c.Frame3 = b.Frame("Frame3", "Center Freqency", {360, 960, 2295, 975});
  c.Frame7 = b.Frame("Frame7", "Span", {2760, 960, 2295, 975});
  c.Frame8 = b.Frame("Frame8", "Resolution Bandwidth", {5160, 960, 2295, 975});
  c.Frame9 = b.Frame("Frame9", "Video Bandwidth", {7560, 960, 2295, 975});
  c.Frame4 = b.Frame("Frame4", "Refelence level [dBm]", {360, 2040, 2295, 975});
  c.Frame5 = b.Frame("Frame5", "Input attenuator [dB]", {2760, 2040, 2295, 975});
  c.Frame10 = b.Frame("Frame10", "Detector", {5160, 2040, 2295, 975});
  c.Frame11 = b.Frame("Frame11", "Trace calc", {7560, 2040, 2295, 975});
  c.Frame6 = b.Frame("Frame6", "Measurment times", {360, 3120, 2295, 975});
  c.Frame12 = b.Frame("Frame12", "Sweep count for MH/AVG", {7560, 3120, 2295, 975});

  c.Check1 = b.Choice<QCheckBox>(c.Frame1, "Check1", "IEEE Std 802.11a", {240, 360, 2055, 255});
  c.Check2 = b.Choice<QCheckBox>(c.Frame1, "Check2", "IEEE Std 802.11b", {2640, 360, 1695, 255});
  c.Check1->setChecked(true);

  c.Text2 = b.TextBox(c.Frame2, "Text2", {240, 480, 1095, 285});

  // Option buttons with one parent form one exclusive group.
  c.Option1 = b.Choice<QRadioButton>(c.Frame13, "Option1", "Peak", {240, 360, 735, 255});
  c.Option2 = b.Choice<QRadioButton>(c.Frame13, "Option2", "CH.Power", {1080, 360, 1095, 255});
  c.Option1->setChecked(true);

  c.TxtCF = b.TextBox(c.Frame3, "TxtCF", {240, 480, 1095, 285});
  c.Label1 = b.Label(c.Frame3, "Label1", "MHz", {1440, 600, 615, 255});
  c.TxtSP = b.TextBox(c.Frame7, "TxtSP", {240, 480, 1095, 285});
  c.Label6 = b.Label(c.Frame7, "Label6", "MHz", {1440, 600, 495, 255});
  c.TxtRB = b.TextBox(c.Frame8, "TxtRB", {240, 480, 1095, 285});
  c.Label4 = b.Label(c.Frame8, "Label4", "kHz", {1440, 600, 495, 255});
  c.TxtVB = b.TextBox(c.Frame9, "TxtVB", {240, 450, 1095, 285});
  c.Label5 = b.Label(c.Frame9, "Label5", "kHz", {1440, 600, 615, 255});

  c.Label2 = b.Label(c.Frame4, "Label2", "dBm", {1320, 600, 735, 255});
  // The reference level box belongs to the window, not to Frame4, and lies
  // in front of the frame where the other frames hold their boxes.
  c.TxtRL = b.TextBox(&b.Form(), "TxtRL", {600, 2520, 1095, 285});
  c.TxtRL->raise();

  c.CmbATT = b.ComboBox(c.Frame5, "CmbATT", {240, 480, 1335, 315});
  c.CmbDET = b.ComboBox(c.Frame10, "CmbDET", {240, 480, 1455, 315});
  c.CmbTRC = b.ComboBox(c.Frame11, "CmbTRC", {240, 480, 1335, 315});

  c.Text5 = b.TextBox(c.Frame6, "Text5", {240, 360, 855, 285});
  c.Label3 = b.Label(c.Frame6, "Label3", "times", {1200, 480, 495, 255});
  c.TxtAVT = b.TextBox(c.Frame12, "TxtAVT", {240, 480, 1095, 285});
  c.Label7 = b.Label(c.Frame12, "Label7", "times", {1440, 600, 495, 255});

  // The Start button keeps the window's 12 pt font.
  c.Command1 = b.Place(new QPushButton(QStringLiteral("Start Measurement"), &form), "Command1",
                       {2760, 3240, 4695, 855});
  QPalette green = c.Command1->palette();
  green.setColor(QPalette::Button, kStartButtonColour);
  c.Command1->setPalette(green);
  // Enter on the focused button starts a run; the window has no default button.
  c.Command1->setAutoDefault(true);

  c.Text4 = b.Control(new QPlainTextEdit(&form), "Text4", {360, 4320, 9615, 3255});
  c.Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  c.Text4->setTabChangesFocus(true);

  QWidget* const tab_order[] = {c.Command1, c.Check1, c.Check2, c.Text2,  c.Option1, c.Option2,
                                c.TxtCF,    c.TxtSP,  c.TxtRB,  c.TxtVB,  c.TxtRL,   c.CmbATT,
                                c.CmbDET,   c.CmbTRC, c.Text5,  c.TxtAVT, c.Text4};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  c.Command1->setFocus();
  return c;
}

}  // namespace maskcheck
