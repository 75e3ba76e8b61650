// The production clock: monotonic time, a real sleep, and the locale's date
// and time forms for the log header, as UTF-8.
#include "clock.h"

#include <chrono>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string_view>
#include <thread>

namespace maskcheck {

namespace {

#ifdef __STDC_ISO_10646__
// wchar_t holds Unicode code points here (glibc).
void AppendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}
#endif

std::string NowText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalTimeText(format, local);
}

}  // namespace

// strftime writes LC_TIME's texts in that locale's character set, which need
// not be UTF-8 and need not even be LC_CTYPE's (QApplication switches
// LC_CTYPE alone to a UTF-8 locale), so its bytes cannot be decoded reliably.
// wcsftime takes the same texts from the locale as code points instead.
std::string LocalTimeText(const char* format, const std::tm& when) {
#ifdef __STDC_ISO_10646__
  const std::wstring wide_format(format, format + std::strlen(format));
  wchar_t text[128];
  const std::size_t length = std::wcsftime(text, std::size(text), wide_format.c_str(), &when);
  std::string utf8;
  for (const wchar_t code : std::wstring_view(text, length)) {
    AppendUtf8(utf8, static_cast<char32_t>(code));
  }
  return utf8;
#else
  char text[128];
  const std::size_t length = std::strftime(text, sizeof text, format, &when);
  return std::string(text, length);
#endif
}

double SystemClock::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string SystemClock::DateText() {
  return NowText("%x");
}

std::string SystemClock::TimeText() {
  return NowText("%X");
}

}  // namespace maskcheck
