// IsPlainNumber, LooksLikeFormula and FormulaSafe.
#include "csv_escape.h"

namespace maskcheck {

namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// Skips digits from `at`; how many there were.
std::size_t Digits(std::string_view text, std::size_t& at) {
  const std::size_t from = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - from;
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = Digits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += Digits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (Digits(text, at) == 0) return false;
  }
  return at == text.size();
}

bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  const bool trigger = first == '=' || first == '+' || first == '-' || first == '@';
  return trigger && !IsPlainNumber(text);
}

std::string FormulaSafe(std::string_view text) {
  if (!LooksLikeFormula(text)) return std::string(text);
  return "'" + std::string(text);
}

}  // namespace maskcheck
