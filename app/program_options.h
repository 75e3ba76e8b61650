// The program's command line: which GPIB driver library to load (or which
// GPIB adapter to use), where to write the bus trace, and what to do with the
// simulated analyzer's screen.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace maskcheck {

// The simulated analyzer, built beside the program.
inline constexpr const char* kSimulatedDriverFile = "libgpib-sim.so";

struct ProgramOptions {
  // A path, or a name for the dynamic loader; a bare name that is a file in
  // the working folder becomes "./NAME".
  QString driver_library;
  QString trace_file;       // empty: no bus trace
  QString adapter_port;     // a Prologix-style adapter instead of a library; empty: none
  bool no_screen = false;   // keep the simulated analyzer's screen window closed
  QString screenshot_file;  // empty: no picture of the screen after a run
  QString dut;              // the results rows' `dut` column; may be empty
};

// Adds --help, --version, --simulate, --driver PATH, --adapter PORT,
// --trace FILE, --no-screen, --screenshot FILE and --dut TEXT.
void AddProgramOptions(QCommandLineParser& parser);

// Reads the options of a processed parser; `application_dir` is where the
// simulated library lies. No value, and `error` says why, when the options
// contradict each other.
std::optional<ProgramOptions> ReadProgramOptions(const QCommandLineParser& parser,
                                                 const QString& application_dir, QString& error);

// True when both name one existing file (same device and inode, whatever
// the links), or are one path once made absolute and clean, so that two
// files the run has yet to make are caught too.
bool NamesTheSameFile(const QString& a, const QString& b);

// Why the run's `what` file (the "results", the "screenshot") must not be
// written: `file` names the same file as one of `others`. Empty when it
// names none of them, or when `file` is empty.
QString OutputFileClash(const QString& what, const QString& file, const QStringList& others);

}  // namespace maskcheck
