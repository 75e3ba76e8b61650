// The analyzer screen's layout: rows of measured texts around the graticule.
#include "screen_layout.h"

#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <utility>

namespace maskcheck {

namespace {

struct Item {
  QString text;
  QRgb colour;
};
using Line = std::vector<Item>;

constexpr int kLargestFont = 16;
constexpr int kSmallestFont = 7;

// Text widths in one font, remembered across frames: most texts stay the
// same from one frame to the next, and measuring is the layout's cost.
class Widths {
 public:
  explicit Widths(const QFont& font) : fm_(font), key_(font.key()) {}
  int Of(const QString& text) const {
    auto& cache = Cache();
    if (cache.size() > 4096) cache.clear();
    const auto key = std::make_pair(key_, text);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    const int w = fm_.horizontalAdvance(text);
    cache.insert(key, w);
    return w;
  }
  const QFontMetrics& Metrics() const { return fm_; }

 private:
  static QHash<std::pair<QString, QString>, int>& Cache() {
    thread_local QHash<std::pair<QString, QString>, int> cache;
    return cache;
  }
  QFontMetrics fm_;
  QString key_;
};

// Sets `line` in as many rows of `width` as it needs from `top`; returns the
// rows used. A row's first text goes to the left edge, its last to the right
// one, the others evenly between.
int SetLine(const Line& line, int left, int width, int top, int row_height, int gap,
            const Widths& widths, std::vector<PlacedText>* out) {
  const QFontMetrics& fm = widths.Metrics();
  std::vector<Item> items;
  for (const Item& item : line) {
    if (!item.text.isEmpty()) items.push_back(item);
  }
  int rows = 0;
  std::size_t next = 0;
  while (next < items.size()) {
    std::vector<std::pair<Item, int>> row;
    int used = 0;
    while (next < items.size()) {
      const int w = widths.Of(items[next].text);
      const int need = used + (row.empty() ? 0 : gap) + w;
      if (!row.empty() && need > width) break;
      row.emplace_back(items[next], w);
      used = need;
      ++next;
    }
    if (out != nullptr) {
      if (row.size() == 1 && row[0].second > width) {
        row[0].first.text = fm.elidedText(row[0].first.text, Qt::ElideRight, width);
        row[0].second = std::min(width, fm.horizontalAdvance(row[0].first.text));
      }
      int sum = 0;
      for (const auto& r : row) sum += r.second;
      const int spare = std::max(0, width - sum);
      const int n = static_cast<int>(row.size());
      int x = left;
      for (int i = 0; i < n; ++i) {
        if (n > 1 && i == n - 1) x = left + width - row[i].second;
        out->push_back(PlacedText{QRect(x, top + rows * row_height, row[i].second, row_height),
                                  row[i].first.text, row[i].first.colour, false});
        x += row[i].second + (n > 1 ? spare / (n - 1) : 0);
      }
    }
    ++rows;
  }
  return rows;
}

// The margin table: a header and a row per pair of segments, three columns.
int SetTable(const ScreenTexts& t, int left, int width, int top, int row_height,
             const Widths& widths, std::vector<PlacedText>* out) {
  if (t.margin_rows.empty()) return 0;
  const QFontMetrics& fm = widths.Metrics();
  const int gap = fm.height() / 2;
  const int column = width / 3;
  auto cell = [&](int row, int col, const QString& text, QRgb colour) {
    if (out == nullptr || text.isEmpty()) return;
    const bool fits = widths.Of(text) <= column - gap;
    const QString shown = fits ? text : fm.elidedText(text, Qt::ElideRight, column - gap);
    const int w = std::min(column - gap, widths.Of(shown));
    out->push_back(PlacedText{QRect(left + col * column, top + row * row_height, w, row_height),
                              shown, colour, false});
  };
  cell(0, 0, t.margin_header[0], kScreenDim);
  cell(0, 1, t.margin_header[1], kScreenDim);
  cell(0, 2, t.margin_header[2], kScreenDim);
  int row = 1;
  for (const MarginRowTexts& r : t.margin_rows) {
    cell(row, 0, r.range, kScreenText);
    cell(row, 1, r.lower, r.lower_fails ? kScreenTraceOver : kScreenText);
    cell(row, 2, r.upper, r.upper_fails ? kScreenTraceOver : kScreenText);
    ++row;
  }
  return row;
}

// PASS/FAIL in the graticule's top right, IF OVLD and OVER RANGE down its
// top left; the verdict drops below them where they would meet.
void SetBadges(const ScreenTexts& t, const QRect& g, const Widths& widths,
               std::vector<PlacedText>* out) {
  const QFontMetrics& fm = widths.Metrics();
  const int pad = fm.height() / 4;
  const int inset = fm.height() / 2;
  auto box = [&](const QString& text) {
    return QRect(0, 0, std::min(g.width() - 2 * inset, widths.Of(text) + 4 * pad),
                 fm.height() + 2 * pad);
  };
  int y = g.top() + inset;
  int left_right = g.left();
  for (const auto& [text, fill] :
       {std::pair{t.overload, kScreenOverload}, std::pair{t.over_range, kScreenOverload}}) {
    if (text.isEmpty()) continue;
    QRect b = box(text);
    b.moveTopLeft(QPoint(g.left() + inset, y));
    const QString shown =
        widths.Of(text) <= b.width() ? text : fm.elidedText(text, Qt::ElideRight, b.width());
    out->push_back(PlacedText{b, shown, fill, true});
    y = b.bottom() + 1 + pad;
    left_right = std::max(left_right, b.right());
  }
  if (t.verdict.isEmpty()) return;
  QRect b = box(t.verdict);
  b.moveTopRight(QPoint(g.right() - inset, g.top() + inset));
  if (b.left() <= left_right + pad) b.moveTop(y);
  out->push_back(PlacedText{b, t.verdict, t.verdict_pass ? kScreenPass : kScreenTraceOver, true});
}

std::vector<Line> TopLines(const ScreenTexts& t) {
  return {
      {{t.reference, kScreenText}, {t.attenuation, kScreenText}, {t.marker, kScreenMarker}},
      {{t.scale, kScreenText},
       {t.detector, kScreenText},
       {t.trace_mode, kScreenText},
       {t.shift, kScreenText}},
      {{t.margin, t.margin_fails ? kScreenTraceOver : kScreenText},
       {t.in_band, kScreenText},
       {t.channel_power, kScreenChannel}},
  };
}

std::vector<Line> BottomLines(const ScreenTexts& t) {
  return {
      {{t.centre, kScreenText}, {t.span, kScreenText}},
      {{t.rbw, kScreenText}, {t.vbw, kScreenText}, {t.sweep, kScreenText}},
  };
}

// The layout at one font size, with or without the table.
ScreenLayout Attempt(const ScreenTexts& t, const QRect& area, const QFont& font, int pixels,
                     bool table) {
  ScreenLayout out;
  out.font_pixels = pixels;
  out.table = table && !t.margin_rows.empty();
  const Widths widths(font);
  const QFontMetrics& fm = widths.Metrics();
  const int lh = fm.height() + std::max(1, fm.height() / 5);
  const int gap = fm.height();
  const int left = area.left() + pixels;
  const int width = std::max(1, area.width() - 2 * pixels);

  // Rows first counted, then set once the graticule's place is known.
  int top_rows = 0;
  for (const Line& line : TopLines(t))
    top_rows += SetLine(line, left, width, 0, lh, gap, widths, nullptr);
  int bottom_rows = 0;
  for (const Line& line : BottomLines(t))
    bottom_rows += SetLine(line, left, width, 0, lh, gap, widths, nullptr);
  const int table_rows = out.table ? int(t.margin_rows.size()) + 1 : 0;

  const int pad = lh / 4;
  const int g_top = area.top() + pad + top_rows * lh + pad;
  const int below = pad + bottom_rows * lh + (table_rows > 0 ? pad + table_rows * lh : 0) + pad;
  out.graticule = QRect(left, g_top, width, std::max(10, area.bottom() + 1 - below - g_top));

  int y = area.top() + pad;
  for (const Line& line : TopLines(t))
    y += lh * SetLine(line, left, width, y, lh, gap, widths, &out.texts);
  y = out.graticule.bottom() + 1 + pad;
  for (const Line& line : BottomLines(t))
    y += lh * SetLine(line, left, width, y, lh, gap, widths, &out.texts);
  if (out.table) SetTable(t, left, width, y + pad, lh, widths, &out.texts);
  SetBadges(t, out.graticule, widths, &out.texts);
  return out;
}

}  // namespace

ScreenLayout LayOutScreen(const ScreenTexts& texts, const QRect& area, QFont font) {
  // As large as the height and the width allow, then smaller while the
  // graticule would take less than half the screen.
  const int first =
      std::clamp(std::min(area.height() / 36, area.width() / 50), kSmallestFont, kLargestFont);
  ScreenLayout last;
  for (int pixels = first; pixels >= kSmallestFont; --pixels) {
    font.setPixelSize(pixels);
    for (const bool table : {true, false}) {
      if (table && texts.margin_rows.empty()) continue;
      last = Attempt(texts, area, font, pixels, table);
      if (last.graticule.height() * 2 >= area.height()) return last;
    }
  }
  return last;
}

}  // namespace maskcheck
