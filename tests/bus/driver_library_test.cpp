// DriverLibrary against fake driver libraries loaded with dlopen, the same
// path a real driver and the simulated analyzer take: load errors, optional
// calls, the status accessors and the library kept loaded.
#include "bus/driver_library.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/fake_driver_control.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(DriverLibrary, FallsBackToTheGlobalsWithoutThreadAccessors) {
  auto driver = DriverLibrary::Load(FAKE_GPIB_GLOBALS);
  FakeControl fake(FAKE_GPIB_GLOBALS);
  const int ud = driver->Ibdev(0, 8, 0, 13, 1, 0);
  fake.set_next_status(kIbstaErr | kIbstaCmpl, kEnol);
  driver->Ibwrt(ud, "IP", 2);
  const GpibStatus status = driver->ThreadStatus();
  EXPECT_EQ(status.ibsta, kIbstaErr | kIbstaCmpl);
  EXPECT_EQ(status.iberr, kEnol);
  EXPECT_EQ(status.ibcnt, 2);
  EXPECT_THAT(fake.Calls(), ElementsAre("ibdev 0 8 0 13 1 0", "ibwrt 16 2 [IP]"));
  // No registration calls in the library: they report success.
  EXPECT_EQ(driver->RegisterThread(), 0);
  EXPECT_EQ(driver->UnregisterThread(), 0);
}

TEST(DriverLibrary, MissingLibraryIsAClearError) {
  try {
    DriverLibrary::Load("/nonexistent/libgpib-missing.so.0");
    FAIL() << "no error for a missing library";
  } catch (const DriverLoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr("/nonexistent/libgpib-missing.so.0"));
    EXPECT_THAT(e.what(), HasSubstr("cannot load"));
  }
}

TEST(DriverLibrary, MissingCallIsNamed) {
  try {
    DriverLibrary::Load(FAKE_GPIB_NOIBRD);
    FAIL() << "no error for a library without ibrd";
  } catch (const DriverLoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr(FAKE_GPIB_NOIBRD));
    EXPECT_THAT(e.what(), HasSubstr("lacks ibrd"));
  }
}

TEST(DriverLibrary, OptionalSymbolIsFoundOrNull) {
  auto driver = DriverLibrary::Load(FAKE_GPIB);
  EXPECT_NE(driver->OptionalSymbol("ibwrt"), nullptr);
  // A real driver has no screen call.
  EXPECT_EQ(driver->OptionalSymbol("gpibsim_screen_snapshot"), nullptr);
}

TEST(DriverLibrary, NamesTheFileItLoaded) {
  auto driver = DriverLibrary::Load(FAKE_GPIB);
  EXPECT_EQ(driver->LoadedFile(), FAKE_GPIB);
}

// A driver may run threads of its own: its code stays mapped after the
// DriverLibrary is gone, until the process ends.
TEST(DriverLibrary, StaysLoadedAfterItIsDestroyed) {
  auto driver = DriverLibrary::Load(FAKE_GPIB);
  ASSERT_NE(driver->OptionalSymbol("ibdev"), nullptr);
  driver.reset();
  void* still = dlopen(FAKE_GPIB, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr) << "the library was unmapped";
  if (still != nullptr) dlclose(still);
}

TEST(DriverLibrary, LoadErrorNamesTheLibraryOnce) {
  const std::string path = "/nonexistent/libgpib-missing.so.0";
  try {
    DriverLibrary::Load(path);
    FAIL() << "no error for a missing library";
  } catch (const DriverLoadError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.find(path), what.rfind(path)) << what;
  }
}

}  // namespace
}  // namespace maskcheck
