// The control calls of the fake driver libraries (tests/bus/fake_gpib.cpp),
// reached through a second dlopen of the same library, which returns the
// instance the code under test loaded.
#pragma once

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

namespace maskcheck {

struct FakeControl {
  explicit FakeControl(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr) return;
    reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_reset"));
    calls = reinterpret_cast<const char* (*)()>(dlsym(handle, "fake_calls"));
    set_ibdev_result = reinterpret_cast<void (*)(int)>(dlsym(handle, "fake_set_ibdev_result"));
    set_register_results =
        reinterpret_cast<void (*)(int, int)>(dlsym(handle, "fake_set_register_results"));
    register_got_pointers =
        reinterpret_cast<int (*)()>(dlsym(handle, "fake_register_got_pointers"));
    set_read_bytes =
        reinterpret_cast<void (*)(const char*, long)>(dlsym(handle, "fake_set_read_bytes"));
    set_next_status = reinterpret_cast<void (*)(int, int)>(dlsym(handle, "fake_set_next_status"));
    reset();
  }
  ~FakeControl() {
    if (handle != nullptr) dlclose(handle);
  }
  FakeControl(const FakeControl&) = delete;
  FakeControl& operator=(const FakeControl&) = delete;

  // The calls recorded since the last reset, one a line.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream in(calls());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  void* handle;
  void (*reset)() = nullptr;
  const char* (*calls)() = nullptr;
  void (*set_ibdev_result)(int) = nullptr;
  void (*set_register_results)(int, int) = nullptr;
  int (*register_got_pointers)() = nullptr;
  void (*set_read_bytes)(const char*, long) = nullptr;
  void (*set_next_status)(int, int) = nullptr;
};

}  // namespace maskcheck
