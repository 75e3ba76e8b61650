// MainWindow: the window's load, its event handlers and the Start action.
#include "main_window.h"

#include "measurement/mask_choice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <QSignalBlocker>

#include <cstdio>
#include <string>

namespace maskcheck {

namespace {

constexpr int kEnterKey = 13;

std::string ToStd(const QString& text) {
  return text.toStdString();
}
QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

// Keeps one settings field equal to a text box.
void Mirror(QLineEdit* box, std::string& field) {
  QObject::connect(box, &QLineEdit::textChanged,
                   [&field](const QString& text) { field = ToStd(text); });
}

// Keeps one settings field equal to a combo box's text, typed or chosen.
void Mirror(QComboBox* combo, std::string& field) {
  QObject::connect(combo, &QComboBox::currentTextChanged,
                   [&field](const QString& text) { field = ToStd(text); });
}

// Fills a combo box's list and shows `text`, the matching item selected.
void FillCombo(QComboBox* combo, const QStringList& items, const QString& text) {
  combo->addItems(items);
  const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) combo->setCurrentIndex(index);
  combo->setEditText(text);
}

}  // namespace

MainWindow::MainWindow(RunSession& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(BuildMainWindowControls(*this)), log_(*ui_.logView) {
  mask_picker_ = new MaskPicker(*this, *ui_.logView);
  ConnectEvents();
  loadStartValues();
}

WlanStandard MainWindow::ShownStandard() const {
  return ui_.standard11aBox->isChecked() ? WlanStandard::Ieee80211a : WlanStandard::Ieee80211b;
}

// Every edit updates its settings field before any handler runs, so that
// handlers and runs always see what the window shows.
void MainWindow::ConnectEvents() {
  connect(ui_.standard11aBox, &QCheckBox::toggled, this, [this] {
    const bool from_mask = ChoosesCatalogMask(settings_);
    settings_.Standard = ShownStandard();
    onStandard11aToggled();
    if (from_mask) LeaveCatalogMask();
    mask_picker_->Show(MaskOf(settings_.Standard), std::nullopt);
  });
  connect(ui_.standard11bBox, &QCheckBox::toggled, this, [this] {
    const bool from_mask = ChoosesCatalogMask(settings_);
    settings_.Standard = ShownStandard();
    onStandard11bToggled();
    if (from_mask) LeaveCatalogMask();
    mask_picker_->Show(MaskOf(settings_.Standard), std::nullopt);
  });
  connect(
      mask_picker_, &MaskPicker::chosen, this,
      [this](const WifiMask* mask, std::optional<WifiBand> band) { onMaskChosen(*mask, band); });
  connect(ui_.channelEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    settings_.Channel = ToStd(text);
    onChannelChanged();
  });
  connect(ui_.peakButton, &QRadioButton::toggled, this, [this](bool checked) {
    settings_.RefMode = checked ? RefMode::Peak : RefMode::ChannelPower;
  });
  Mirror(ui_.centerFrequencyEdit, settings_.CF);
  Mirror(ui_.spanEdit, settings_.SP);
  Mirror(ui_.refLevelEdit, settings_.RL);
  Mirror(ui_.rbwEdit, settings_.RBW);
  Mirror(ui_.vbwEdit, settings_.VBW);
  Mirror(ui_.passesEdit, settings_.MeasTimes);
  Mirror(ui_.sweepCountEdit, settings_.AVT);
  Mirror(ui_.attenuatorCombo, settings_.ATT);
  Mirror(ui_.detectorCombo, settings_.DET);
  Mirror(ui_.traceCalcCombo, settings_.TRC);
  ui_.centerFrequencyEdit->installEventFilter(this);
  connect(ui_.startButton, &QPushButton::clicked, this, [this] { onStartClicked(); });
}

// Each assignment acts like an edit and raises its events.
void MainWindow::loadStartValues() {
  ui_.standard11aBox->setChecked(true);
  ui_.standard11bBox->setChecked(false);
  ui_.channelEdit->setText(QStringLiteral("1"));
  ui_.centerFrequencyEdit->setText(QStringLiteral("5005"));
  ui_.spanEdit->setText(QStringLiteral("80"));
  ui_.refLevelEdit->setText(QStringLiteral("10"));
  ui_.passesEdit->setText(QStringLiteral("1"));
  ui_.rbwEdit->setText(QStringLiteral("100"));
  ui_.vbwEdit->setText(QStringLiteral("30"));
  ui_.sweepCountEdit->setText(QStringLiteral("3"));
  ui_.logView->setPlainText(QString());
  FillCombo(ui_.attenuatorCombo, {"0", "10", "20", "30", "40", "50"}, QStringLiteral("30"));
  FillCombo(ui_.detectorCombo, {"Normal", "Posi", "Sample", "Average"}, QStringLiteral("Posi"));
  FillCombo(ui_.traceCalcCombo, {"Write", "Max Hold", "Average"}, QStringLiteral("Write"));
  settings_.SweepTime = 0.5;
}

void MainWindow::ShowPreset(WlanStandard standard) {
  const StandardPreset& preset = PresetOf(standard);
  ui_.rbwEdit->setText(QString::fromLatin1(preset.rbw_khz));
  ui_.vbwEdit->setText(QString::fromLatin1(preset.vbw_khz));
  settings_.SweepTime = preset.sweep_time_s;
}

// The other box follows (its click finds this one already set), then the
// centre frequency and the presets of the new standard.
void MainWindow::onStandard11aToggled() {
  const WlanStandard standard =
      ui_.standard11aBox->isChecked() ? WlanStandard::Ieee80211a : WlanStandard::Ieee80211b;
  ui_.standard11bBox->setChecked(standard == WlanStandard::Ieee80211b);
  ui_.centerFrequencyEdit->setText(ToQt(ChannelToCf(ToStd(ui_.channelEdit->text()), standard)));
  ShowPreset(standard);
}

void MainWindow::onStandard11bToggled() {
  const WlanStandard standard =
      ui_.standard11bBox->isChecked() ? WlanStandard::Ieee80211b : WlanStandard::Ieee80211a;
  ui_.standard11aBox->setChecked(standard == WlanStandard::Ieee80211a);
  ShowPreset(standard);
}

// A channel that the chosen mask's band does not have leaves the centre
// frequency as it was (11a and 11b take any number, as always).
void MainWindow::onChannelChanged() {
  if (ChoosesCatalogMask(settings_)) {
    if (const auto cf = ChannelCentreText(ToStd(ui_.channelEdit->text()), settings_))
      ui_.centerFrequencyEdit->setText(ToQt(*cf));
    return;
  }
  ui_.centerFrequencyEdit->setText(
      ToQt(ChannelToCf(ToStd(ui_.channelEdit->text()), ShownStandard())));
}

void MainWindow::onMaskChosen(const WifiMask& mask, std::optional<WifiBand> band) {
  if (&mask == &MaskOf(WlanStandard::Ieee80211a) || &mask == &MaskOf(WlanStandard::Ieee80211b)) {
    QCheckBox* box =
        &mask == &MaskOf(WlanStandard::Ieee80211a) ? ui_.standard11aBox : ui_.standard11bBox;
    if (!box->isChecked()) box->setChecked(true);  // as a click on the box
    return;
  }
  MaskSettings chosen = settings_;
  ApplyMask(chosen, mask, band);
  {
    const QSignalBlocker block_a(ui_.standard11aBox);
    const QSignalBlocker block_b(ui_.standard11bBox);
    ui_.standard11aBox->setChecked(false);
    ui_.standard11bBox->setChecked(false);
  }
  settings_.Mask = chosen.Mask;
  settings_.Band = chosen.Band;
  settings_.SweepTime = chosen.SweepTime;
  ui_.spanEdit->setText(ToQt(chosen.SP));
  ui_.rbwEdit->setText(ToQt(chosen.RBW));
  ui_.vbwEdit->setText(ToQt(chosen.VBW));
  ui_.detectorCombo->setEditText(ToQt(chosen.DET));
  ui_.detectorCombo->setCurrentIndex(ui_.detectorCombo->findText(ToQt(chosen.DET)));
  ui_.centerFrequencyEdit->setText(ToQt(chosen.CF));
  mask_picker_->Show(mask, settings_.Band);
}

void MainWindow::LeaveCatalogMask() {
  settings_.Mask.clear();
  settings_.Band.reset();
  const StandardPreset preset = PresetOf(settings_.Standard);
  ui_.spanEdit->setText(ToQt(std::string(preset.span_mhz)));
  const QString detector = ToQt(std::string(preset.detector));
  ui_.detectorCombo->setCurrentIndex(ui_.detectorCombo->findText(detector));
  ui_.detectorCombo->setEditText(detector);
  onChannelChanged();
}

// Setting the channel box to the text it already holds raises no change.
void MainWindow::onCenterFrequencyKey(int key_ascii) {
  if (key_ascii != kEnterKey) return;
  if (ChoosesCatalogMask(settings_)) {
    // Only the centre of one of the mask's channels names a channel.
    if (const auto channel = CentreChannelText(ToStd(ui_.centerFrequencyEdit->text()), settings_))
      ui_.channelEdit->setText(ToQt(*channel));
    return;
  }
  ui_.channelEdit->setText(
      ToQt(CfToChannel(ToStd(ui_.centerFrequencyEdit->text()), ShownStandard())));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.centerFrequencyEdit && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      onCenterFrequencyKey(kEnterKey);
    } else if (!key->text().isEmpty()) {
      onCenterFrequencyKey(key->text().front().unicode());
    }
  }
  return QWidget::eventFilter(watched, event);  // the key goes on to the box
}

// Runs the setup and the mask run; returns when the run has ended. Start is
// disabled meanwhile, so a second Start from inside the averaging wait is
// refused. A close asked for meanwhile ends the passes early and is carried
// out after the run.
//
// Qt hands the focus of a control that is disabled on to the next one in the
// tab order (the 802.11a box), where a second press of the key that started
// the run would toggle the standard. So the focus is parked on the window
// itself first: keys pressed there reach no control. The operator may still
// click into any box and edit it; after the run Start gets the focus back
// unless the operator has put it somewhere else meanwhile.
void MainWindow::onStartClicked() {
  if (running_) return;
  running_ = true;

  const bool start_had_focus = focusWidget() == ui_.startButton;
  if (start_had_focus) setFocus(Qt::OtherFocusReason);
  ui_.startButton->setEnabled(false);
  ui_.startButton->repaint();

  const RunReport report = session_.Run(
      settings_, log_,
      {[] { QCoreApplication::processEvents(); }, [this] { return close_requested_; }});

  ui_.startButton->setEnabled(true);
  if (start_had_focus && focusWidget() == this) ui_.startButton->setFocus(Qt::OtherFocusReason);
  running_ = false;

  Report(report);
  if (close_requested_) {
    close_requested_ = false;
    // The window is hidden already, and closing a hidden window does not
    // count as closing the last one: the program is asked to end itself.
    if (close()) QCoreApplication::quit();
  }
}

// What went wrong beside the run, told after it. A trace that stopped at
// the first line that could not be written is said once, on stderr and to
// the operator; the run went on.
void MainWindow::Report(const RunReport& report) {
  if (!report.results_failure.empty()) {
    QString text = QString::fromLocal8Bit(report.results_failure);
    text[0] = text[0].toUpper();
    QMessageBox::warning(this, windowTitle(), text + QLatin1Char('.'));
  }
  if (!report.trace_failure.empty()) {
    QString text = QString::fromStdString(report.trace_failure);
    text[0] = text[0].toUpper();
    text += QStringLiteral(". The measurement went on.");
    std::fprintf(stderr, "maskcheck: %s\n", text.toLocal8Bit().constData());
    QMessageBox::warning(this, QCoreApplication::applicationName(), text);
  }
}

bool MainWindow::focusNextPrevChild(bool next) {
  if (running_ && focusWidget() == this) return false;
  return QWidget::focusNextPrevChild(next);
}

// During a run the window goes out of sight at once (it takes its events
// after every bus call); the run ends after its current pass with the
// closing commands and the offline calls, and the close then ends the
// program.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    close_requested_ = true;
    event->ignore();
    hide();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace maskcheck
