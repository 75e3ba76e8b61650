// The one query of the measurement core: write a query, read its reply and
// decide whether the reply is usable, the same rule for every reply a run
// judges by (peak level, judgement, status byte, event status).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "analyzer/gpib_device.h"
#include "bus/gpib_status.h"

namespace maskcheck {

// Writes `query`, then reads its reply with a buffer of `buffer_size` bytes.
// The reply's number, or no value when there is no usable reply: the write
// or the read reported ERR, or the read's bytes are not UsableReply.
std::optional<double> QueryNumber(GpibDevice& device, std::string_view query,
                                  std::size_t buffer_size);

// The number in the bytes a read brought into a buffer of `buffer_size`
// bytes, with the read's status: at least one byte, END with the last byte
// (a reply that fills the buffer without END goes on beyond it), and one
// number with nothing but white space (blank, tab, LF, CR, VT, FF) around
// it. No value otherwise.
std::optional<double> UsableReply(std::string_view received, const GpibStatus& read_status,
                                  std::size_t buffer_size);

}  // namespace maskcheck
