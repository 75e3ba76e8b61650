// The screen's texts: shaped once, and where they stand on the plain
// background, kept as images of their ink.
#include "screen_texts_drawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <QTransform>

#include <cmath>
#include <utility>
#include <vector>

#include "screen_drawing.h"
#include "screen_layout.h"

namespace maskcheck {

namespace {

// The texts laid out once and kept across frames (most stay the same from
// one frame to the next): drawing a laid-out text skips the shaping.
const QStaticText& Prepared(const QString& text, const QFont& font) {
  thread_local QHash<std::pair<QString, QString>, QStaticText> cache;
  if (cache.size() > 2048) cache.clear();
  const auto key = std::make_pair(font.key(), text);
  auto found = cache.find(key);
  if (found == cache.end()) {
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), font);
    found = cache.insert(key, prepared);
  }
  return *found;
}

// A text drawn over the background: the device pixels of its ink, and where
// they go relative to the point the text is drawn at (logical pixels).
struct TextInk {
  QImage pixels;  // empty for a text without ink
  QPointF offset;
};

// Draws `text` over the background into an image with room all round, at
// the same device pixel phase as on the screen (a whole number of device
// pixels to a logical one), and keeps the bounding box of what it lit.
TextInk InkOf(const QStaticText& text, const QFont& font, QRgb colour, int ratio, int height) {
  const int room = height;
  const QSize logical(int(std::ceil(text.size().width())) + 2 * room, height + 2 * room);
  QImage image(logical * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(kScreenBackground);
  {
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor(colour));
    p.drawStaticText(QPoint(room, room), text);
  }
  const int width = image.width();
  const int height_pixels = image.height();
  int left = width, top = height_pixels, right = -1, bottom = -1;
  for (int y = 0; y < height_pixels; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int first = 0;
    while (first < width && row[first] == kScreenBackground) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (row[last] == kScreenBackground) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  TextInk ink;
  if (right < 0) return ink;
  // Whole logical pixels, so the copy lands on whole device pixels.
  left -= left % ratio;
  top -= top % ratio;
  right += ratio - 1 - right % ratio;
  bottom += ratio - 1 - bottom % ratio;
  ink.pixels = image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
  ink.pixels.setDevicePixelRatio(ratio);
  ink.offset = QPointF(double(left) / ratio - room, double(top) / ratio - room);
  return ink;
}

// A text's ink image from its second frame on: a text seen once (in a live
// run the marker's and the margins' texts change with every sweep) is
// drawn with the pen, which costs less than making its image. Empty until
// then. The images kept are bounded in number and in bytes.
TextInk InkCached(const QString& string, const QStaticText& text, const QFont& font, QRgb colour,
                  int ratio, int height) {
  using Key = std::pair<std::pair<QString, QString>, quint64>;
  struct Entry {
    bool made = false;
    TextInk ink;
  };
  thread_local QHash<Key, Entry> cache;
  thread_local qsizetype bytes = 0;
  if (cache.size() > 1024 || bytes > (qsizetype(16) << 20)) {
    cache.clear();
    bytes = 0;
  }
  const Key key{{font.key(), string}, quint64(colour) << 8 | quint64(ratio)};
  auto found = cache.find(key);
  if (found == cache.end()) {
    cache.insert(key, Entry{});
    return TextInk();
  }
  if (!found->made) {
    found->made = true;
    found->ink = InkOf(text, font, colour, ratio, height);
    bytes += found->ink.pixels.sizeInBytes();
  }
  return found->ink;
}

}  // namespace

void DrawScreenTexts(QPainter& p, const ScreenLayout& layout, const std::vector<bool>& only) {
  const QFontMetrics fm = p.fontMetrics();
  const QFont font = p.font();
  const QPaintDevice* device = p.device();
  const double ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
  const bool whole = ratio == std::floor(ratio) && ratio >= 1 && ratio <= 4 &&
                     p.transform().type() <= QTransform::TxTranslate &&
                     p.transform().dx() == std::floor(p.transform().dx()) &&
                     p.transform().dy() == std::floor(p.transform().dy());

  // Where each text goes, and the image of its ink where it stands on the
  // plain background (outside the graticule and clear of every other ink).
  struct Placed {
    const PlacedText* text;
    QPoint at;
    TextInk ink;  // a copy (the cache may move or drop its entries); empty: drawn with the pen
    QRectF ink_box;
    bool drawn = true;
  };
  std::vector<Placed> placed;
  placed.reserve(layout.texts.size());
  for (std::size_t i = 0; i < layout.texts.size(); ++i) {
    const PlacedText& t = layout.texts[i];
    const QStaticText& text = Prepared(t.text, font);
    const int top = t.box.top() + (t.box.height() - fm.height()) / 2;
    Placed one{&t, QPoint(t.box.left(), top), TextInk(), QRectF(),
               only.empty() || (i < only.size() && only[i])};
    if (t.badge) {
      one.at.setX(t.box.left() + (t.box.width() - int(std::lround(text.size().width()))) / 2);
    } else if (whole && one.drawn) {
      one.ink = InkCached(t.text, text, font, t.colour, int(ratio), fm.height());
      if (!one.ink.pixels.isNull()) {
        one.ink_box = QRectF(one.at + one.ink.offset,
                             QSizeF(one.ink.pixels.size()) / one.ink.pixels.devicePixelRatio());
        if (one.ink_box.intersects(QRectF(layout.graticule))) one.ink.pixels = QImage();
      }
    }
    placed.push_back(one);
  }
  for (Placed& a : placed) {
    if (a.ink.pixels.isNull()) continue;
    for (const Placed& b : placed) {
      const QRectF other = !b.ink.pixels.isNull() ? b.ink_box : QRectF(b.text->box);
      if (&a != &b && a.ink_box.intersects(other)) a.ink.pixels = QImage();
    }
  }

  // The copies first: a text drawn with the pen then blends over the final
  // pixels, as it would over the background.
  for (const Placed& one : placed) {
    if (one.drawn && !one.ink.pixels.isNull()) p.drawImage(one.ink_box.topLeft(), one.ink.pixels);
  }
  for (const Placed& one : placed) {
    const PlacedText& t = *one.text;
    if (!one.drawn || !one.ink.pixels.isNull()) continue;
    if (t.badge) {
      p.fillRect(t.box, QColor(t.colour));
      p.setPen(QColor(kScreenBackground));
      p.drawStaticText(one.at, Prepared(t.text, font));
    } else if (!t.text.isEmpty()) {
      p.setPen(QColor(t.colour));
      p.drawStaticText(one.at, Prepared(t.text, font));
    }
  }
}

}  // namespace maskcheck
