// The bus trace's file as a stream: opened without blocking (a pipe nobody
// reads is an error at start, not a hang), and each flushed line written
// whole, a wait on a full pipe giving way to an interrupt.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "results/output_fd.h"

namespace maskcheck {

class TraceFileBuffer final : public std::streambuf {
 public:
  TraceFileBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  TraceFileBuffer(TraceFileBuffer&& other) noexcept;
  TraceFileBuffer& operator=(TraceFileBuffer&&) = delete;
  ~TraceFileBuffer() override;

  // Creates or empties `path`. False, and `why` in words, when it cannot.
  bool Open(const std::string& path, StopAsked interrupted, std::string& why);
  bool IsOpen() const { return fd_ >= 0; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool Drain();

  int fd_ = -1;
  bool failed_ = false;
  StopAsked interrupted_;
  char buffer_[4096];
};

class TraceFileStream final : public std::ostream {
 public:
  TraceFileStream() : std::ostream(&buffer_) {}
  // Moves with the start-up's result; the buffer goes along.
  TraceFileStream(TraceFileStream&& other) noexcept
      : std::ostream(std::move(other)), buffer_(std::move(other.buffer_)) {
    set_rdbuf(&buffer_);
  }
  TraceFileStream& operator=(TraceFileStream&&) = delete;

  // As TraceFileBuffer::Open; the stream fails once a write does.
  bool Open(const std::string& path, StopAsked interrupted, std::string& why) {
    return buffer_.Open(path, std::move(interrupted), why);
  }
  bool is_open() const { return buffer_.IsOpen(); }

 private:
  TraceFileBuffer buffer_;
};

}  // namespace maskcheck
