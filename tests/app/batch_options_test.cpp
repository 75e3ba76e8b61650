// The batch run's settings options read into settings edits: every field,
// what is left unset, and the standard and reference names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/batch_options.h"

namespace maskcheck {
namespace {

std::optional<SettingsEdits> Read(const QStringList& args, QString& error) {
  QCommandLineParser parser;
  AddBatchOptions(parser);
  EXPECT_TRUE(parser.parse(QStringList{"maskcheck", "--batch"} + args))
      << parser.errorText().toStdString();
  return ReadBatchOptions(parser, error);
}

TEST(BatchOptions, EveryFieldAsTyped) {
  QString error;
  const std::optional<SettingsEdits> e =
      Read({"--standard",   "11b",      "--channel",   " 6",  "--cf",        "2440.5",
            "--span",       "60",       "--ref-level", "-5",  "--att",       "40",
            "--rbw",        "300",      "--vbw",       "1.5", "--detector",  "Sample",
            "--trace-calc", "Max Hold", "--sweeps",    "7",   "--reference", "chpower",
            "--times",      "9"},
           error);
  ASSERT_TRUE(e) << error.toStdString();
  EXPECT_EQ(e->Standard, WlanStandard::Ieee80211b);
  EXPECT_EQ(e->Channel, " 6");
  EXPECT_EQ(e->CF, "2440.5");
  EXPECT_EQ(e->SP, "60");
  EXPECT_EQ(e->RL, "-5");
  EXPECT_EQ(e->ATT, "40");
  EXPECT_EQ(e->RBW, "300");
  EXPECT_EQ(e->VBW, "1.5");
  EXPECT_EQ(e->DET, "Sample");
  EXPECT_EQ(e->TRC, "Max Hold");
  EXPECT_EQ(e->AVT, "7");
  EXPECT_EQ(e->RefMode, RefMode::ChannelPower);
  EXPECT_EQ(e->MeasTimes, "9");
}

TEST(BatchOptions, WhatIsNotGivenStaysUnset) {
  QString error;
  const std::optional<SettingsEdits> e = Read({"--reference", "peak", "--standard", "11a"}, error);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->RefMode, RefMode::Peak);
  EXPECT_EQ(e->Standard, WlanStandard::Ieee80211a);
  EXPECT_FALSE(e->Channel || e->CF || e->SP || e->RL || e->ATT || e->RBW || e->VBW || e->DET ||
               e->TRC || e->AVT || e->MeasTimes);
}

TEST(BatchOptions, UnknownStandardOrReference) {
  const std::vector<QStringList> cases = {{"--standard", "11g"},
                                          {"--standard", ""},
                                          {"--standard", "802.11a"},
                                          {"--reference", "Peak"},
                                          {"--reference", "ch.power"}};
  for (const QStringList& args : cases) {
    QString error;
    EXPECT_FALSE(Read(args, error)) << args.join(' ').toStdString();
    EXPECT_THAT(error.toStdString(), ::testing::HasSubstr(args.front().toStdString()));
  }
}

}  // namespace
}  // namespace maskcheck
