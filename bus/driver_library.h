// A GPIB driver loaded at run time with dlopen: linux-gpib's libgpib.so.0 by
// default, or any library exporting the same NI-488.2 C calls (such as the
// simulated analyzer, libgpib-sim.so).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "gpib_driver.h"

namespace maskcheck {

inline constexpr const char* kDefaultDriverLibrary = "libgpib.so.0";

// The library could not be loaded or lacks a required call. what() names
// the library and the missing piece.
class DriverLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DriverLibrary final : public GpibDriver {
 public:
  // Throws DriverLoadError. The library stays mapped until the process
  // ends, also after its DriverLibrary is gone.
  static std::unique_ptr<DriverLibrary> Load(const std::string& path);
  ~DriverLibrary() override;

  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibwrt(int ud, const void* data, long count) override;
  int Ibrd(int ud, void* data, long count) override;
  int Ibonl(int ud, int v) override;
  GpibStatus ThreadStatus() override;
  int RegisterThread() override;
  int UnregisterThread() override;

  // The file the dynamic loader took for the library (a bare name is
  // searched on the library path), as the loader names it.
  std::string LoadedFile() const;

  // An extra call the library may export beyond the driver calls (such as
  // the simulated analyzer's screen snapshot); null when it lacks it.
  void* OptionalSymbol(const char* name) const;

 private:
  struct Calls;
  DriverLibrary(std::string path, void* handle, std::unique_ptr<Calls> calls);

  std::string path_;
  void* handle_;
  std::unique_ptr<Calls> calls_;
};

}  // namespace maskcheck
