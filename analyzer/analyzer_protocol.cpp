// SpectrumAnalyzer: the mnemonics and their units.
#include "analyzer_protocol.h"

#include <array>

#include "num_text.h"
#include "query.h"

namespace maskcheck {

namespace {

constexpr std::size_t kReplyBufferSize = 50;
constexpr std::size_t kStatusBufferSize = 10;

struct DetectorCommand {
  const char* name;
  const char* command;
};

constexpr std::array<DetectorCommand, 4> kDetectors{{
    {"Posi", "DET POS"},
    {"Normal", "DET NRM"},
    {"Sample", "DET SMP"},
    {"Average", "DET AVG"},
}};

}  // namespace

void SpectrumAnalyzer::Open() {
  device_.Open();
}

void SpectrumAnalyzer::ClearStatus() {
  device_.Write("*CLS");
}

std::optional<std::int16_t> SpectrumAnalyzer::EventStatus() {
  const std::optional<double> reply = QueryNumber(device_, "*ESR?", kStatusBufferSize);
  if (!reply) return std::nullopt;
  return RoundInt16(*reply);
}

void SpectrumAnalyzer::Preset() {
  device_.Write("IP");
  device_.Write("SI");
}

void SpectrumAnalyzer::SetFrequency(const std::string& cf_mhz, const std::string& span_mhz) {
  device_.Write("CF " + cf_mhz + "MZ");
  device_.Write("SP " + span_mhz + "MZ");
}

void SpectrumAnalyzer::SetLevel(const std::string& ref_level_dbm, const std::string& att_db) {
  device_.Write("RL " + ref_level_dbm + "DB");
  device_.Write("AT " + att_db + "DB");
}

void SpectrumAnalyzer::SetBandwidths(const std::string& rbw_khz, const std::string& vbw_khz) {
  device_.Write("RB " + rbw_khz + "KZ");
  device_.Write("VB " + vbw_khz + "KZ");
}

void SpectrumAnalyzer::SetSweepTime(double seconds) {
  device_.Write("SW " + NumText(seconds) + "SC");
}

void SpectrumAnalyzer::SetDetector(const std::string& name) {
  for (const auto& detector : kDetectors) {
    if (name == detector.name) {
      device_.Write(detector.command);
      return;
    }
  }
}

void SpectrumAnalyzer::LoadLimitLine(LimitReference reference, const maskcheck::LimitLine& points,
                                     std::string_view channel_width_mhz) {
  device_.Write("LIMPOS CENT");
  device_.Write("LARNG BELOW");
  device_.Write(reference == LimitReference::Absolute ? "LIMAPOS ABS" : "LIMAPOS DL");
  device_.Write("LMTADELF");
  device_.Write("WDX " + std::string(channel_width_mhz) + "MZ");
  for (const LimitPoint& point : points) device_.Write(LimitPointCommand(point));
}

void SpectrumAnalyzer::ReplaceLimitPoints(const maskcheck::LimitLine& points) {
  device_.Write("LMTADELF");
  for (const LimitPoint& point : points) device_.Write(LimitPointCommand(point));
}

void SpectrumAnalyzer::ChannelPower(bool on) {
  device_.Write(on ? "PWCHON" : "PWCHOFF");
}

void SpectrumAnalyzer::TakeSweep() {
  device_.Write("TS");
}

void SpectrumAnalyzer::PeakSearch() {
  device_.Write("PS");
}

std::optional<double> SpectrumAnalyzer::ReadMarkerLevel() {
  return QueryNumber(device_, "ML?", kReplyBufferSize);
}

void SpectrumAnalyzer::ShiftLimitLine(double db) {
  device_.Write("LIMAS ON");
  device_.Write("LIMASFT" + NumText(db) + "DB");
}

void SpectrumAnalyzer::LimitLine(bool on) {
  device_.Write(on ? "LMTA ON" : "LMTA OFF");
}

void SpectrumAnalyzer::PassFailCheck(bool on) {
  device_.Write(on ? "PFC ON" : "PFC OFF");
}

std::optional<double> SpectrumAnalyzer::Judge() {
  return QueryNumber(device_, "PFJ?", kReplyBufferSize);
}

void SpectrumAnalyzer::MaxHold() {
  device_.Write("CALCA MAX");
}

void SpectrumAnalyzer::PrepareAveraging(const std::string& sweeps) {
  device_.Write("CALCA AVG");
  device_.Write("AG " + sweeps);
  device_.Write("AGC");
  device_.Write("AGSGL");
  device_.Write("AAVG ON");
}

std::int16_t SpectrumAnalyzer::AverageAndWait(PollPacer& pacer) {
  return WaitAvgEnd(device_, pacer, [this] { device_.Write("CONTS"); });
}

void SpectrumAnalyzer::TraceWrite() {
  device_.Write("CALCA WRITE");
}

void SpectrumAnalyzer::Continuous() {
  device_.Write("CONTS");
}

void SpectrumAnalyzer::GoOffline() {
  device_.Offline(device_.SaDev());
  device_.Offline(0);
}

}  // namespace maskcheck
