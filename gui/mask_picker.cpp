// MaskPicker: the frame, its two lists and what a choice tells.
#include "mask_picker.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

namespace maskcheck {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int kGap = 6;           // px between the log and the frame
constexpr int kFrameHeight = 52;  // px

}  // namespace

MaskPicker::MaskPicker(QWidget& form, QWidget& log) : QObject(&form) {
  const QRect below(log.x(), log.geometry().bottom() + 1 + kGap, log.width(), kFrameHeight);
  form.resize(form.width(), below.bottom() + 1 + kGap);
  frame_ = new QGroupBox(QStringLiteral("Mask"), &form);
  frame_->setObjectName(QStringLiteral("maskFrame"));
  frame_->setGeometry(below);
  // The fonts of the form's own frames and lists.
  if (const auto* frame = form.findChild<QGroupBox*>()) frame_->setFont(frame->font());
  mask_list_ = new QComboBox(frame_);
  mask_list_->setObjectName(QStringLiteral("maskCombo"));
  for (const WifiMask& mask : MaskCatalog())
    mask_list_->addItem(Text(mask.DisplayName) + QStringLiteral("  (") + Text(mask.Clause) +
                        QStringLiteral(")"));
  mask_list_->setGeometry(10, 20, below.width() * 2 / 3, 22);
  band_list_ = new QComboBox(frame_);
  band_list_->setObjectName(QStringLiteral("bandCombo"));
  if (const auto* list = form.findChild<QComboBox*>(QStringLiteral("detectorCombo"))) {
    mask_list_->setFont(list->font());
    band_list_->setFont(list->font());
  }
  band_list_->setGeometry(mask_list_->geometry().right() + 10, 20,
                          below.width() - mask_list_->geometry().right() - 20, 22);
  FillBands(MaskCatalog().front(), std::nullopt);
  connect(mask_list_, &QComboBox::activated, this, [this](int index) {
    FillBands(MaskCatalog()[static_cast<std::size_t>(index)], std::nullopt);
    Tell();
  });
  connect(band_list_, &QComboBox::activated, this, [this] { Tell(); });
  frame_->show();
}

void MaskPicker::Show(const WifiMask& mask, std::optional<WifiBand> band) {
  const QSignalBlocker block(mask_list_);
  mask_list_->setCurrentIndex(static_cast<int>(&mask - MaskCatalog().data()));
  FillBands(mask, band);
}

void MaskPicker::FillBands(const WifiMask& mask, std::optional<WifiBand> band) {
  const QSignalBlocker block(band_list_);
  band_list_->clear();
  for (const BandLine& line : mask.Bands) {
    band_list_->addItem(Text(BandName(line.Band)), static_cast<int>(line.Band));
    if (band && *band == line.Band) band_list_->setCurrentIndex(band_list_->count() - 1);
  }
  band_list_->setEnabled(mask.Bands.size() > 1);
}

void MaskPicker::Tell() {
  const auto index = static_cast<std::size_t>(mask_list_->currentIndex());
  const WifiMask& mask = MaskCatalog()[index];
  std::optional<WifiBand> band;
  if (band_list_->currentIndex() >= 0)
    band = static_cast<WifiBand>(band_list_->currentData().toInt());
  emit chosen(&mask, band);
}

}  // namespace maskcheck
