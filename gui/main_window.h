// The main window: shows and edits the measurement settings, keeps the
// standard, channel and centre frequency in step, and starts runs.
#pragma once

#include <QWidget>

#include "main_window_controls.h"
#include "mask_picker.h"
#include "measurement/mask_settings.h"
#include "results/results_file.h"
#include "session/run_session.h"
#include "text_box_log.h"

class QCloseEvent;
class QEvent;
class QObject;

namespace maskcheck {

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // `session` makes the runs and must outlive the window.
  explicit MainWindow(RunSession& session, QWidget* parent = nullptr);

  // Always equal to what the window shows.
  const MaskSettings& Settings() const { return settings_; }
  bool RunInProgress() const { return running_; }
  // The runs' session: observers added to it are told of every run (a
  // close asked for during the run is carried out after RunEnded).
  RunSession& Session() { return session_; }
  // Each run appends a row a pass to `file` (not owned; null: no results
  // file). A row that cannot be written is reported after the run.
  void SetResultsFile(ResultsFile* file) { session_.SetResultsFile(file); }

 protected:
  // During a run the close hides the window at once and is carried out
  // once the run has ended.
  void closeEvent(QCloseEvent* event) override;
  // Key presses in centerFrequencyEdit.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // While a run has the focus parked on the window, Tab moves it nowhere:
  // keys reach no control unless the operator clicks into one.
  bool focusNextPrevChild(bool next) override;

 private:
  void ConnectEvents();
  void loadStartValues();

  void onStandard11aToggled();
  void onStandard11bToggled();
  void onChannelChanged();
  void onCenterFrequencyKey(int key_ascii);
  void onStartClicked();
  // A mask chosen in the picker: 11a and 11b through their boxes, any other
  // with its presets; its channel rule from then on.
  void onMaskChosen(const WifiMask& mask, std::optional<WifiBand> band);
  // A standard box checked while another mask was chosen: back to the
  // standard, with its span and detector.
  void LeaveCatalogMask();
  void Report(const RunReport& report);

  // Ieee80211a while standard11aBox is checked.
  WlanStandard ShownStandard() const;
  void ShowPreset(WlanStandard standard);

  RunSession& session_;
  MaskSettings settings_;
  MainWindowControls ui_;
  TextBoxLog log_;
  MaskPicker* mask_picker_ = nullptr;
  bool running_ = false;
  bool close_requested_ = false;
};

}  // namespace maskcheck
