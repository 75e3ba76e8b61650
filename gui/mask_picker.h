// The mask picker: a frame "Mask" below the log with a list of every mask of
// the catalogue and the bands of the one chosen. The form grows by the
// frame's height; no control of the form moves. Choosing 11a or 11b checks
// its standard box, as a click on it does; choosing another mask unchecks
// both boxes, and a click on one chooses its standard again.
#pragma once

#include <QObject>
#include <optional>

#include "analyzer/mask_catalog.h"

class QComboBox;
class QGroupBox;
class QWidget;

namespace maskcheck {

class MaskPicker final : public QObject {
  Q_OBJECT

 public:
  // Builds the frame on `form` below `log`.
  MaskPicker(QWidget& form, QWidget& log);

  QComboBox* MaskList() const { return mask_list_; }
  QComboBox* BandList() const { return band_list_; }
  // Shows `mask` (and `band`) without telling anyone.
  void Show(const WifiMask& mask, std::optional<WifiBand> band);

 signals:
  // The operator chose a mask or a band.
  void chosen(const maskcheck::WifiMask* mask, std::optional<maskcheck::WifiBand> band);

 private:
  void FillBands(const WifiMask& mask, std::optional<WifiBand> band);
  void Tell();

  QGroupBox* frame_;
  QComboBox* mask_list_;
  QComboBox* band_list_;
};

}  // namespace maskcheck
