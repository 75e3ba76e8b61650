// Loads an NI-488.2-compatible driver library with dlopen and forwards the
// calls to it, reading each call's status back from the driver.
#include "driver_library.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace maskcheck {

namespace {

// The documented C calls of the driver, declared here so that no driver
// header is needed at build time.
using IbdevFn = int (*)(int, int, int, int, int, int);
using IbwrtFn = int (*)(int, const void*, long);
using IbrdFn = int (*)(int, void*, long);
using IbonlFn = int (*)(int, int);
using ThreadStatusFn = int (*)();
using RegisterFn = int (*)(int*, int*, int*, long*);
using UnregisterFn = int (*)();

// The per-thread variables a registering driver updates.
thread_local int tl_ibsta = 0;
thread_local int tl_iberr = 0;
thread_local int tl_ibcnt = 0;
thread_local long tl_ibcntl = 0;

}  // namespace

struct DriverLibrary::Calls {
  IbdevFn ibdev = nullptr;
  IbwrtFn ibwrt = nullptr;
  IbrdFn ibrd = nullptr;
  IbonlFn ibonl = nullptr;
  // Thread-local accessors, or the exported globals where they are missing.
  ThreadStatusFn thread_ibsta = nullptr;
  ThreadStatusFn thread_iberr = nullptr;
  ThreadStatusFn thread_ibcnt = nullptr;
  const volatile int* global_ibsta = nullptr;
  const volatile int* global_iberr = nullptr;
  const volatile int* global_ibcnt = nullptr;
  RegisterFn register_thread = nullptr;
  UnregisterFn unregister_thread = nullptr;
};

namespace {

void* Symbol(void* handle, const char* name) {
  dlerror();
  return dlsym(handle, name);
}

template <typename Fn>
Fn Function(void* handle, const char* name) {
  return reinterpret_cast<Fn>(Symbol(handle, name));
}

}  // namespace

std::unique_ptr<DriverLibrary> DriverLibrary::Load(const std::string& path) {
  // Never unmapped before the process ends: a driver may run threads of its
  // own (an event or autopoll thread) that would crash in unmapped code
  // after the last dlclose.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* why = dlerror();
    std::string reason = why != nullptr ? why : "unknown error";
    // The loader's text mostly starts with the name again: say it once.
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    throw DriverLoadError("cannot load the GPIB driver library " + path + ": " + reason);
  }
  auto calls = std::make_unique<Calls>();
  calls->ibdev = Function<IbdevFn>(handle, "ibdev");
  calls->ibwrt = Function<IbwrtFn>(handle, "ibwrt");
  calls->ibrd = Function<IbrdFn>(handle, "ibrd");
  calls->ibonl = Function<IbonlFn>(handle, "ibonl");
  calls->thread_ibsta = Function<ThreadStatusFn>(handle, "ThreadIbsta");
  calls->thread_iberr = Function<ThreadStatusFn>(handle, "ThreadIberr");
  calls->thread_ibcnt = Function<ThreadStatusFn>(handle, "ThreadIbcnt");
  calls->global_ibsta = static_cast<const volatile int*>(Symbol(handle, "ibsta"));
  calls->global_iberr = static_cast<const volatile int*>(Symbol(handle, "iberr"));
  calls->global_ibcnt = static_cast<const volatile int*>(Symbol(handle, "ibcnt"));
  calls->register_thread = Function<RegisterFn>(handle, "RegisterGpibGlobalsForThread");
  calls->unregister_thread = Function<UnregisterFn>(handle, "UnregisterGpibGlobalsForThread");

  std::string missing;
  auto need = [&missing](bool present, const char* what) {
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(what);
  };
  need(calls->ibdev != nullptr, "ibdev");
  need(calls->ibwrt != nullptr, "ibwrt");
  need(calls->ibrd != nullptr, "ibrd");
  need(calls->ibonl != nullptr, "ibonl");
  need(calls->thread_ibsta != nullptr || calls->global_ibsta != nullptr, "ThreadIbsta or ibsta");
  need(calls->thread_iberr != nullptr || calls->global_iberr != nullptr, "ThreadIberr or iberr");
  need(calls->thread_ibcnt != nullptr || calls->global_ibcnt != nullptr, "ThreadIbcnt or ibcnt");
  if (!missing.empty()) {
    dlclose(handle);
    throw DriverLoadError("the GPIB driver library " + path + " lacks " + missing);
  }
  return std::unique_ptr<DriverLibrary>(new DriverLibrary(path, handle, std::move(calls)));
}

DriverLibrary::DriverLibrary(std::string path, void* handle, std::unique_ptr<Calls> calls)
    : path_(std::move(path)), handle_(handle), calls_(std::move(calls)) {}

std::string DriverLibrary::LoadedFile() const {
  const link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
      *map->l_name == '\0') {
    return path_;
  }
  return map->l_name;
}

// Drops the handle only; RTLD_NODELETE keeps the code mapped.
DriverLibrary::~DriverLibrary() {
  dlclose(handle_);
}

void* DriverLibrary::OptionalSymbol(const char* name) const {
  return Symbol(handle_, name);
}

int DriverLibrary::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  return calls_->ibdev(board, pad, sad, tmo, eot, eos);
}

int DriverLibrary::Ibwrt(int ud, const void* data, long count) {
  return calls_->ibwrt(ud, data, count);
}

int DriverLibrary::Ibrd(int ud, void* data, long count) {
  return calls_->ibrd(ud, data, count);
}

int DriverLibrary::Ibonl(int ud, int v) {
  return calls_->ibonl(ud, v);
}

GpibStatus DriverLibrary::ThreadStatus() {
  const Calls& c = *calls_;
  GpibStatus status;
  status.ibsta = c.thread_ibsta != nullptr ? c.thread_ibsta() : *c.global_ibsta;
  status.iberr = c.thread_iberr != nullptr ? c.thread_iberr() : *c.global_iberr;
  status.ibcnt = c.thread_ibcnt != nullptr ? c.thread_ibcnt() : *c.global_ibcnt;
  return status;
}

int DriverLibrary::RegisterThread() {
  if (calls_->register_thread == nullptr) return 0;
  return calls_->register_thread(&tl_ibsta, &tl_iberr, &tl_ibcnt, &tl_ibcntl);
}

int DriverLibrary::UnregisterThread() {
  if (calls_->unregister_thread == nullptr) return 0;
  return calls_->unregister_thread();
}

}  // namespace maskcheck
