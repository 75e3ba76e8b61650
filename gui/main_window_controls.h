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

struct MainWindowControls {
  QGroupBox* standardFrame;         // "Standard"
  QGroupBox* channelFrame;          // "Channel"
  QGroupBox* centerFrequencyFrame;  // "Center Freqency"
  QGroupBox* refLevelFrame;         // "Refelence level [dBm]"
  QGroupBox* attenuatorFrame;       // "Input attenuator [dB]"
  QGroupBox* passesFrame;           // "Measurment times"
  QGroupBox* spanFrame;             // "Span"
  QGroupBox* rbwFrame;              // "Resolution Bandwidth"
  QGroupBox* vbwFrame;              // "Video Bandwidth"
  QGroupBox* detectorFrame;         // "Detector"
  QGroupBox* traceCalcFrame;        // "Trace calc"
  QGroupBox* sweepCountFrame;       // "Sweep count for MH/AVG"
  QGroupBox* referenceFrame;        // "Reference Power"

  QCheckBox* standard11aBox;    // IEEE Std 802.11a
  QCheckBox* standard11bBox;    // IEEE Std 802.11b
  QRadioButton* peakButton;     // Peak
  QRadioButton* chPowerButton;  // CH.Power

  QLineEdit* channelEdit;          // channel
  QLineEdit* centerFrequencyEdit;  // centre frequency, MHz
  QLineEdit* spanEdit;             // span, MHz
  QLineEdit* rbwEdit;              // resolution bandwidth, kHz
  QLineEdit* vbwEdit;              // video bandwidth, kHz
  QLineEdit* refLevelEdit;         // reference level, dBm (on the window, over refLevelFrame)
  QLineEdit* passesEdit;           // number of passes
  QLineEdit* sweepCountEdit;       // sweep count for max hold and averaging

  QComboBox* attenuatorCombo;  // input attenuator, dB
  QComboBox* detectorCombo;    // detector
  QComboBox* traceCalcCombo;   // trace calculation

  QLabel* cfUnitLabel;          // "MHz"
  QLabel* refLevelUnitLabel;    // "dBm"
  QLabel* passesUnitLabel;      // "times"
  QLabel* rbwUnitLabel;         // "kHz"
  QLabel* vbwUnitLabel;         // "kHz"
  QLabel* spanUnitLabel;        // "MHz"
  QLabel* sweepCountUnitLabel;  // "times"

  QPushButton* startButton;  // Start Measurement
  QPlainTextEdit* logView;   // the result log
};

// Creates every control on `form` at its design place, size, font and state,
// sets the window's caption, font and client size and the tab order. The
// texts and lists are left empty; the window's load fills them.
MainWindowControls BuildMainWindowControls(QWidget& form);

}  // namespace maskcheck
