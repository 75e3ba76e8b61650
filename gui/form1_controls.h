// The controls of the main window, each named as the window's handlers and
// tests know it (the objectName is the same name).
#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace maskcheck {

struct Form1Controls {
  QGroupBox* Frame1;   // "Standard"
  QGroupBox* Frame2;   // "Channel"
  QGroupBox* Frame3;   // "Center Freqency"
  QGroupBox* Frame4;   // "Refelence level [dBm]"
  QGroupBox* Frame5;   // "Input attenuator [dB]"
  QGroupBox* Frame6;   // "Measurment times"
  QGroupBox* Frame7;   // "Span"
  QGroupBox* Frame8;   // "Resolution Bandwidth"
  QGroupBox* Frame9;   // "Video Bandwidth"
  QGroupBox* Frame10;  // "Detector"
  QGroupBox* Frame11;  // "Trace calc"
  QGroupBox* Frame12;  // "Sweep count for MH/AVG"
  QGroupBox* Frame13;  // "Reference Power"

  QCheckBox* Check1;      // IEEE Std 802.11a
  QCheckBox* Check2;      // IEEE Std 802.11b
  QRadioButton* Option1;  // Peak
  QRadioButton* Option2;  // CH.Power

  QLineEdit* Text2;   // channel
  QLineEdit* TxtCF;   // centre frequency, MHz
  QLineEdit* TxtSP;   // span, MHz
  QLineEdit* TxtRB;   // resolution bandwidth, kHz
  QLineEdit* TxtVB;   // video bandwidth, kHz
  QLineEdit* TxtRL;   // reference level, dBm (on the window, over Frame4)
  QLineEdit* Text5;   // number of passes
  QLineEdit* TxtAVT;  // sweep count for max hold and averaging

  QComboBox* CmbATT;  // input attenuator, dB
  QComboBox* CmbDET;  // detector
  QComboBox* CmbTRC;  // trace calculation

  QLabel* Label1;  // "MHz"
  QLabel* Label2;  // "dBm"
  QLabel* Label3;  // "times"
  QLabel* Label4;  // "kHz"
  QLabel* Label5;  // "kHz"
  QLabel* Label6;  // "MHz"
  QLabel* Label7;  // "times"

  QPushButton* Command1;  // Start Measurement
  QPlainTextEdit* Text4;  // the result log
};

// Creates every control on `form` at its design place, size, font and state,
// sets the window's caption, font and client size and the tab order. The
// texts and lists are left empty; the window's load fills them.
Form1Controls BuildForm1Controls(QWidget& form);

}  // namespace maskcheck
