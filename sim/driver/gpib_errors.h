// The texts of linux-gpib's iberr codes, for gpib_error_string.
#pragma once

namespace gpibsim {

// "EDVR 0: OS error" ... "ETAB 20: Table problem"; "Unknown error code" for
// a code without a meaning.
const char* ErrorText(int iberr);

}  // namespace gpibsim
