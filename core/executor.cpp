#include "executor.h"

#include "console.h"

namespace Execute {

void Reject(const char* message) { WriteConsoleLine(message); }

} // namespace Execute
