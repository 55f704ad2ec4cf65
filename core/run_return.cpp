// The loops of a run until a called routine returns (Step Over): plain, and with
// breakpoints or a record.
#include "run_steps.h"

namespace RunLoop {

template TRunResult Run(TMachine&, int, const TReturnRule);
template TRunResult Run(TMachine&, int, const TStopping<TReturnRule>);

} // namespace RunLoop
