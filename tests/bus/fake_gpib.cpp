// A small fake GPIB driver library, loaded by the tests through the same
// dlopen path as a real driver. It records every call and answers as the
// test sets it up through the fake_* control calls. Built in variants:
// FAKE_NO_IBRD leaves out ibrd, FAKE_GLOBALS_ONLY has no ThreadIb* accessors
// and no thread registration calls (as linux-gpib has none).
#include <algorithm>
#include <cstring>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;
int g_ibdev_result = 16;
int g_register_results[4] = {0, 0, 0, 0};
int g_register_count = 0;
bool g_register_got_pointers = false;
std::string g_read_bytes;
int g_next_ibsta = -1;  // -1: the call's own default
int g_next_iberr = 0;

thread_local int tl_ibsta = 0;
thread_local int tl_iberr = 0;
thread_local long tl_ibcnt = 0;

void Log(const std::string& line) {
  g_calls += line + "\n";
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int ibsta = 0;
__attribute__((visibility("default"))) int iberr = 0;
__attribute__((visibility("default"))) int ibcnt = 0;
}

namespace {

int Finish(int default_sta, long count) {
  tl_ibsta = g_next_ibsta >= 0 ? g_next_ibsta : default_sta;
  tl_iberr = g_next_ibsta >= 0 ? g_next_iberr : 0;
  tl_ibcnt = count;
  g_next_ibsta = -1;
#ifdef FAKE_GLOBALS_ONLY
  ibsta = tl_ibsta;
  iberr = tl_iberr;
  ibcnt = static_cast<int>(count);
#else
  // Where accessors exist the globals must not be read: make them wrong.
  ibsta = 0x7777;
  iberr = 77;
  ibcnt = 7777;
#endif
  return tl_ibsta;
}

}  // namespace

FAKE_EXPORT int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Log("ibdev " + std::to_string(board) + " " + std::to_string(pad) + " " + std::to_string(sad) +
      " " + std::to_string(tmo) + " " + std::to_string(eot) + " " + std::to_string(eos));
  Finish(0x0100, 0);
  return g_ibdev_result;
}

FAKE_EXPORT int ibwrt(int ud, const void* data, long count) {
  std::string text(static_cast<const char*>(data), static_cast<std::size_t>(count));
  for (std::size_t i = text.find('\0'); i != std::string::npos; i = text.find('\0', i)) {
    text.replace(i, 1, "\\0");
  }
  Log("ibwrt " + std::to_string(ud) + " " + std::to_string(count) + " [" + text + "]");
  return Finish(0x0100, count);
}

#ifndef FAKE_NO_IBRD
FAKE_EXPORT int ibrd(int ud, void* data, long count) {
  Log("ibrd " + std::to_string(ud) + " " + std::to_string(count));
  const long n = std::min<long>(count, static_cast<long>(g_read_bytes.size()));
  std::memcpy(data, g_read_bytes.data(), static_cast<std::size_t>(n));
  return Finish(n > 0 ? 0x2100 : 0xC100, n);
}
#endif

FAKE_EXPORT int ibonl(int ud, int v) {
  Log("ibonl " + std::to_string(ud) + " " + std::to_string(v));
  return Finish(0x0100, 0);
}

#ifndef FAKE_GLOBALS_ONLY
FAKE_EXPORT int ThreadIbsta() {
  return tl_ibsta;
}
FAKE_EXPORT int ThreadIberr() {
  return tl_iberr;
}
FAKE_EXPORT int ThreadIbcnt() {
  return static_cast<int>(tl_ibcnt);
}
FAKE_EXPORT long ThreadIbcntl() {
  return tl_ibcnt;
}

FAKE_EXPORT int RegisterGpibGlobalsForThread(int* sta, int* err, int* cnt, long* cntl) {
  Log("RegisterGpibGlobalsForThread");
  g_register_got_pointers = sta != nullptr && err != nullptr && cnt != nullptr && cntl != nullptr;
  const int i = g_register_count < 4 ? g_register_count : 3;
  ++g_register_count;
  return g_register_results[i];
}

FAKE_EXPORT int UnregisterGpibGlobalsForThread() {
  Log("UnregisterGpibGlobalsForThread");
  return 0;
}
#endif

// Control calls for the tests.
FAKE_EXPORT void fake_reset() {
  g_calls.clear();
  g_ibdev_result = 16;
  for (int& r : g_register_results) r = 0;
  g_register_count = 0;
  g_register_got_pointers = false;
  g_read_bytes.clear();
  g_next_ibsta = -1;
}
FAKE_EXPORT const char* fake_calls() {
  return g_calls.c_str();
}
FAKE_EXPORT void fake_set_ibdev_result(int ud) {
  g_ibdev_result = ud;
}
FAKE_EXPORT void fake_set_register_results(int first, int second) {
  g_register_results[0] = first;
  g_register_results[1] = second;
  g_register_results[2] = second;
  g_register_results[3] = second;
}
FAKE_EXPORT int fake_register_got_pointers() {
  return g_register_got_pointers ? 1 : 0;
}
FAKE_EXPORT void fake_set_read_bytes(const char* data, long count) {
  g_read_bytes.assign(data, static_cast<std::size_t>(count));
}
// Status of the next call, as the accessors report it.
FAKE_EXPORT void fake_set_next_status(int sta, int err) {
  g_next_ibsta = sta;
  g_next_iberr = err;
}
