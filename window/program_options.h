// The program's command line: which GPIB driver library to load (or which
// GPIB adapter to use) and where to write the bus trace.
#pragma once

#include <optional>

#include <QString>

class QCommandLineParser;

namespace maskcheck {

// The simulated analyzer, built beside the program.
inline constexpr const char* kSimulatedDriverFile = "libgpib-sim.so";

struct ProgramOptions {
  // A path, or a name for the dynamic loader; a bare name that is a file in
  // the working folder becomes "./NAME".
  QString driver_library;
  QString trace_file;    // empty: no bus trace
  QString adapter_port;  // a Prologix-style adapter instead of a library; empty: none
};

// Adds --help, --version, --simulate, --driver PATH, --adapter PORT and
// --trace FILE.
void AddProgramOptions(QCommandLineParser& parser);

// Reads the options of a processed parser; `application_dir` is where the
// simulated library lies. No value, and `error` says why, when the options
// contradict each other.
std::optional<ProgramOptions> ReadProgramOptions(const QCommandLineParser& parser,
                                                 const QString& application_dir, QString& error);

// True when both name one existing file (same device and inode); a path
// that does not exist names no file.
bool NamesTheSameFile(const QString& a, const QString& b);

}  // namespace maskcheck
