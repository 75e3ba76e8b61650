// maskcheck --list-adapters: the serial ports where a Prologix-style GPIB
// adapter answers, one line each with its version reply.
#pragma once

namespace maskcheck {

// Probes the serial ports and prints the answering ones on standard output
// ("PORT<TAB>VERSION"), busy ones on standard error. 0 when one answered.
int ListAdaptersMain();

}  // namespace maskcheck
