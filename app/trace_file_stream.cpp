// TraceFileBuffer over a descriptor from OpenOutput.
#include "trace_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace maskcheck {

TraceFileBuffer::TraceFileBuffer(TraceFileBuffer&& other) noexcept
    : fd_(other.fd_), failed_(other.failed_), interrupted_(std::move(other.interrupted_)) {
  const std::ptrdiff_t pending = other.pptr() - other.pbase();
  std::copy(other.buffer_, other.buffer_ + pending, buffer_);
  setp(buffer_, buffer_ + sizeof buffer_);
  pbump(static_cast<int>(pending));
  other.fd_ = -1;
  other.setp(other.buffer_, other.buffer_ + sizeof other.buffer_);
}

TraceFileBuffer::~TraceFileBuffer() {
  if (fd_ < 0) return;
  Drain();
  ::close(fd_);
}

bool TraceFileBuffer::Open(const std::string& path, StopAsked interrupted, std::string& why) {
  fd_ = OpenOutput(path, O_WRONLY | O_CREAT | O_TRUNC, why);
  interrupted_ = std::move(interrupted);
  return fd_ >= 0;
}

bool TraceFileBuffer::Drain() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_, buffer_ + sizeof buffer_);
  if (failed_ || fd_ < 0) return false;
  std::size_t written = 0;
  failed_ = WriteAll(fd_, std::string_view(buffer_, pending), written, interrupted_) != 0;
  return !failed_;
}

TraceFileBuffer::int_type TraceFileBuffer::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int TraceFileBuffer::sync() {
  return Drain() ? 0 : -1;
}

}  // namespace maskcheck
