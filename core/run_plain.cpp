// The loops of a run that ends at HLT (Run, Trace, zeb-cli): plain, and with
// breakpoints or a record.
#include "run_steps.h"

namespace RunLoop {

template TRunResult Run(TMachine&, int, const TPlainRule);
template TRunResult Run(TMachine&, int, const TStopping<TPlainRule>);

} // namespace RunLoop
