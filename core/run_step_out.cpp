// The loops of a run until the routine PC is in returns (Step Out): plain, and with
// breakpoints or a record.
#include "run_steps.h"

namespace RunLoop {

template TRunResult Run(TMachine&, int, const TStepOutRule);
template TRunResult Run(TMachine&, int, const TStopping<TStepOutRule>);

} // namespace RunLoop
