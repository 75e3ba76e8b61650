// Program message parsing with unit words HZ, KZ, MZ, GZ (frequency), DB
// (level) and SC, MS (time); case does not matter.
#include "sim/model/command_parser.h"

#include "sim/model/num_io.h"

namespace gpibsim {
namespace {

struct UnitWord {
  const char* word;
  Unit unit;
  double scale;
};

constexpr UnitWord kUnits[] = {
    {"HZ", Unit::kFrequency, 1.0}, {"KZ", Unit::kFrequency, 1e3}, {"MZ", Unit::kFrequency, 1e6},
    {"GZ", Unit::kFrequency, 1e9}, {"DB", Unit::kLevel, 1.0},     {"SC", Unit::kTime, 1.0},
    {"MS", Unit::kTime, 1e-3},
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// ASCII only: the C library's classes follow the locale.
bool IsAlpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void Skip(std::size_t n = 1) { pos_ += n; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) Skip();
  }
  std::string Letters() {
    std::string out;
    while (!AtEnd() && IsAlpha(Peek())) {
      out += Upper(Peek());
      Skip();
    }
    return out;
  }
  std::size_t Pos() const { return pos_; }
  std::string_view From(std::size_t start) const { return text_.substr(start, pos_ - start); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool StartsNumber(const Cursor& c) {
  const char ch = c.Peek();
  if (IsDigit(ch)) return true;
  if (ch == '.') return IsDigit(c.Peek(1));
  if (ch == '+' || ch == '-') return IsDigit(c.Peek(1)) || (c.Peek(1) == '.' && IsDigit(c.Peek(2)));
  return false;
}

std::optional<double> Number(Cursor& c) {
  const std::size_t start = c.Pos();
  if (c.Peek() == '+' || c.Peek() == '-') c.Skip();
  int digits = 0;
  while (IsDigit(c.Peek())) {
    c.Skip();
    ++digits;
  }
  if (c.Peek() == '.') {
    c.Skip();
    while (IsDigit(c.Peek())) {
      c.Skip();
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  if ((c.Peek() == 'E' || c.Peek() == 'e') &&
      (IsDigit(c.Peek(1)) || ((c.Peek(1) == '+' || c.Peek(1) == '-') && IsDigit(c.Peek(2))))) {
    c.Skip(2);
    while (IsDigit(c.Peek())) c.Skip();
  }
  return ParseDecimal(c.From(start));
}

std::optional<Param> ParseParam(Cursor& c) {
  Param p;
  if (StartsNumber(c)) {
    const auto value = Number(c);
    if (!value) return std::nullopt;
    p.is_number = true;
    p.value = *value;
    c.SkipBlanks();
    if (IsAlpha(c.Peek())) {
      const std::string word = c.Letters();
      for (const auto& u : kUnits) {
        if (word == u.word) {
          p.unit = u.unit;
          p.value *= u.scale;
          return p;
        }
      }
      return std::nullopt;
    }
    return p;
  }
  if (!IsAlpha(c.Peek())) return std::nullopt;
  while (IsAlpha(c.Peek()) || IsDigit(c.Peek())) {
    p.word += Upper(c.Peek());
    c.Skip();
  }
  return p;
}

std::optional<Command> ParseCommand(std::string_view text) {
  Cursor c(text);
  c.SkipBlanks();
  Command cmd;
  if (c.Peek() == '*') {
    cmd.mnemonic = "*";
    c.Skip();
  }
  const std::string letters = c.Letters();
  if (letters.empty()) return std::nullopt;
  cmd.mnemonic += letters;
  if (c.Peek() == '?') {
    cmd.mnemonic += '?';
    c.Skip();
  }
  if (!c.AtEnd() && !IsBlank(c.Peek()) && !StartsNumber(c)) return std::nullopt;
  c.SkipBlanks();
  if (c.AtEnd()) return cmd;
  for (;;) {
    c.SkipBlanks();
    auto param = ParseParam(c);
    if (!param) return std::nullopt;
    cmd.params.push_back(std::move(*param));
    c.SkipBlanks();
    if (c.AtEnd()) return cmd;
    if (c.Peek() != ',') return std::nullopt;
    c.Skip();
  }
}

}  // namespace

std::optional<std::vector<Command>> ParseMessage(std::string_view message) {
  std::vector<Command> commands;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = message.find(';', start);
    const std::string_view part = message.substr(
        start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    bool blank = true;
    for (char ch : part) blank = blank && IsBlank(ch);
    if (blank) {
      // Nothing after the last ';' (or an empty message) is fine; an empty
      // part before a ';' is not.
      if (semi != std::string_view::npos) return std::nullopt;
    } else {
      auto cmd = ParseCommand(part);
      if (!cmd) return std::nullopt;
      commands.push_back(std::move(*cmd));
    }
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return commands;
}

}  // namespace gpibsim
