// QueryNumber and UsableReply: what counts as a reply.
#include "query.h"

#include <string>

#include "num_text.h"

namespace maskcheck {

std::optional<double> UsableReply(std::string_view received, const GpibStatus& read_status,
                                  std::size_t buffer_size) {
  if (read_status.Failed() || !read_status.Ended()) return std::nullopt;
  if (received.empty() || received.size() > buffer_size) return std::nullopt;
  return ParseNum(received);
}

std::optional<double> QueryNumber(GpibDevice& device, std::string_view query,
                                  std::size_t buffer_size) {
  device.Write(query);
  const bool write_failed = device.Status().Failed();
  std::string buffer(buffer_size, ' ');
  device.Read(buffer);
  if (write_failed) return std::nullopt;
  const GpibStatus& status = device.Status();
  if (status.ibcnt <= 0 || static_cast<std::size_t>(status.ibcnt) > buffer_size) {
    return std::nullopt;
  }
  return UsableReply(std::string_view(buffer).substr(0, static_cast<std::size_t>(status.ibcnt)),
                     status, buffer_size);
}

}  // namespace maskcheck
