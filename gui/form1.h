// The main window: shows and edits the measurement settings, keeps the
// standard, channel and centre frequency in step, and starts runs.
#pragma once

#include <QWidget>

#include <functional>
#include <utility>

#include "bus/gpib_device.h"
#include "form1_controls.h"
#include "measurement/clock.h"
#include "measurement/mask_settings.h"
#include "measurement/pass_outcome.h"
#include "results/results_file.h"
#include "text_box_log.h"

class QCloseEvent;
class QEvent;
class QObject;

namespace maskcheck {

class Form1 final : public QWidget {
  Q_OBJECT

 public:
  // `device` and `clock` serve the runs and must outlive the window.
  Form1(GpibDevice& device, Clock& clock, QWidget* parent = nullptr);

  // Always equal to what the window shows.
  const MaskSettings& Settings() const { return settings_; }
  bool RunInProgress() const { return running_; }
  // Told as each run starts, once each pass's line is logged and once each
  // run has ended (before a close asked for during the run); any may be empty.
  struct RunObservers {
    std::function<void()> run_started;
    std::function<void(const PassOutcome&)> pass_ended;
    std::function<void()> run_ended;
  };
  void SetRunObservers(RunObservers observers) { observers_ = std::move(observers); }
  // Each run appends a row a pass to `file` (not owned; null: no results
  // file). A row that cannot be written is reported after the run.
  void SetResultsFile(ResultsFile* file) { results_ = file; }

 protected:
  // During a run the close waits until the run has ended.
  void closeEvent(QCloseEvent* event) override;
  // Key presses in TxtCF.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectEvents();
  void Form_Load();

  void Check1_Click();
  void Check2_Click();
  void Text2_Change();
  void TxtCF_KeyPress(int key_ascii);
  void Command1_Click();
  void ReportTraceFailure();

  // Std11a while Check1 is checked.
  WlanStandard ShownStandard() const;
  void ShowPreset(WlanStandard standard);

  GpibDevice& device_;
  Clock& clock_;
  MaskSettings settings_;
  Form1Controls ui_;
  TextBoxLog log_;
  ResultsFile* results_ = nullptr;
  bool running_ = false;
  bool close_requested_ = false;
  bool trace_failure_reported_ = false;
  RunObservers observers_;
};

}  // namespace maskcheck
