// Form1: the window's load, its event handlers and the Start action.
#include "form1.h"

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

#include <cstdio>
#include <optional>
#include <string>

#include "measurement/meas_sm.h"
#include "measurement/run_hooks.h"
#include "results/results_recorder.h"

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

Form1::Form1(GpibDevice& device, Clock& clock, QWidget* parent)
    : QWidget(parent),
      device_(device),
      clock_(clock),
      ui_(BuildForm1Controls(*this)),
      log_(*ui_.Text4) {
  ConnectEvents();
  Form_Load();
}

WlanStandard Form1::ShownStandard() const {
  return ui_.Check1->isChecked() ? WlanStandard::Std11a : WlanStandard::Std11b;
}

// Every edit updates its settings field before any handler runs, so that
// handlers and runs always see what the window shows.
void Form1::ConnectEvents() {
  connect(ui_.Check1, &QCheckBox::toggled, this, [this] {
    settings_.Standard = ShownStandard();
    Check1_Click();
  });
  connect(ui_.Check2, &QCheckBox::toggled, this, [this] {
    settings_.Standard = ShownStandard();
    Check2_Click();
  });
  connect(ui_.Text2, &QLineEdit::textChanged, this, [this](const QString& text) {
    settings_.Channel = ToStd(text);
    Text2_Change();
  });
  connect(ui_.Option1, &QRadioButton::toggled, this, [this](bool checked) {
    settings_.RefMode = checked ? RefMode::RefPeak : RefMode::RefChPower;
  });
  Mirror(ui_.TxtCF, settings_.CF);
  Mirror(ui_.TxtSP, settings_.SP);
  Mirror(ui_.TxtRL, settings_.RL);
  Mirror(ui_.TxtRB, settings_.RBW);
  Mirror(ui_.TxtVB, settings_.VBW);
  Mirror(ui_.Text5, settings_.MeasTimes);
  Mirror(ui_.TxtAVT, settings_.AVT);
  Mirror(ui_.CmbATT, settings_.ATT);
  Mirror(ui_.CmbDET, settings_.DET);
  Mirror(ui_.CmbTRC, settings_.TRC);
  ui_.TxtCF->installEventFilter(this);
  connect(ui_.Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Each assignment acts like an edit and raises its events.
void Form1::Form_Load() {
  ui_.Check1->setChecked(true);
  ui_.Check2->setChecked(false);
  ui_.Text2->setText(QStringLiteral("1"));
  ui_.TxtCF->setText(QStringLiteral("5005"));
  ui_.TxtSP->setText(QStringLiteral("80"));
  ui_.TxtRL->setText(QStringLiteral("10"));
  ui_.Text5->setText(QStringLiteral("1"));
  ui_.TxtRB->setText(QStringLiteral("100"));
  ui_.TxtVB->setText(QStringLiteral("30"));
  ui_.TxtAVT->setText(QStringLiteral("3"));
  ui_.Text4->setPlainText(QString());
  FillCombo(ui_.CmbATT, {"0", "10", "20", "30", "40", "50"}, QStringLiteral("30"));
  FillCombo(ui_.CmbDET, {"Normal", "Posi", "Sample", "Average"}, QStringLiteral("Posi"));
  FillCombo(ui_.CmbTRC, {"Write", "Max Hold", "Average"}, QStringLiteral("Write"));
  settings_.SweepTime = 0.5;
}

void Form1::ShowPreset(WlanStandard standard) {
  const StdPreset& preset = PresetOf(standard);
  ui_.TxtRB->setText(QString::fromLatin1(preset.RBW));
  ui_.TxtVB->setText(QString::fromLatin1(preset.VBW));
  settings_.SweepTime = preset.SweepTime;
}

// The other box follows (its click finds this one already set), then the
// centre frequency and the presets of the new standard.
void Form1::Check1_Click() {
  const WlanStandard standard =
      ui_.Check1->isChecked() ? WlanStandard::Std11a : WlanStandard::Std11b;
  ui_.Check2->setChecked(standard == WlanStandard::Std11b);
  ui_.TxtCF->setText(ToQt(ChannelToCf(ToStd(ui_.Text2->text()), standard)));
  ShowPreset(standard);
}

void Form1::Check2_Click() {
  const WlanStandard standard =
      ui_.Check2->isChecked() ? WlanStandard::Std11b : WlanStandard::Std11a;
  ui_.Check1->setChecked(standard == WlanStandard::Std11a);
  ShowPreset(standard);
}

void Form1::Text2_Change() {
  ui_.TxtCF->setText(ToQt(ChannelToCf(ToStd(ui_.Text2->text()), ShownStandard())));
}

// Setting the channel box to the text it already holds raises no change.
void Form1::TxtCF_KeyPress(int key_ascii) {
  if (key_ascii != kEnterKey) return;
  ui_.Text2->setText(ToQt(CfToChannel(ToStd(ui_.TxtCF->text()), ShownStandard())));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.TxtCF && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      TxtCF_KeyPress(kEnterKey);
    } else if (!key->text().isEmpty()) {
      TxtCF_KeyPress(key->text().front().unicode());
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
void Form1::Command1_Click() {
  if (running_) return;
  running_ = true;
  if (observers_.run_started) observers_.run_started();

  const bool start_had_focus = focusWidget() == ui_.Command1;
  if (start_had_focus) setFocus(Qt::OtherFocusReason);
  ui_.Command1->setEnabled(false);
  ui_.Command1->repaint();

  RunHooks hooks{
      clock_,
      [] { QCoreApplication::processEvents(); },
      [this] { return close_requested_; },
      {},
      observers_.pass_ended,
  };
  std::optional<ResultsRecorder> recorder;
  if (results_ != nullptr) {
    recorder.emplace(*results_, settings_);
    recorder->Attach(hooks);
  }
  SetupAndMeasure(settings_, device_, log_, hooks);

  ui_.Command1->setEnabled(true);
  if (start_had_focus && focusWidget() == this) ui_.Command1->setFocus(Qt::OtherFocusReason);
  running_ = false;
  if (observers_.run_ended) observers_.run_ended();

  if (recorder && !recorder->Failure().empty()) {
    QString text = QString::fromLocal8Bit(recorder->Failure());
    text[0] = text[0].toUpper();
    QMessageBox::warning(this, windowTitle(), text + QLatin1Char('.'));
  }
  if (device_.TraceFailed() && !trace_failure_reported_) {
    trace_failure_reported_ = true;
    ReportTraceFailure();
  }
  if (close_requested_) {
    close_requested_ = false;
    close();
  }
}

// The trace stopped at the first line that could not be written; the run
// went on. Said once, on stderr and to the operator.
void Form1::ReportTraceFailure() {
  const QString text = QStringLiteral(
      "The bus trace could not be written completely: it stops at the first line that could not "
      "be written. The measurement went on.");
  std::fprintf(stderr, "maskcheck: %s\n", text.toLocal8Bit().constData());
  QMessageBox::warning(this, QCoreApplication::applicationName(), text);
}

void Form1::closeEvent(QCloseEvent* event) {
  if (running_) {
    close_requested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace maskcheck
