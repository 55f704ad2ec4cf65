// The loops of a run through an address (Run to Cursor, Step Back's replay): plain, and with
// breakpoints or a record.
#include "run_steps.h"

namespace RunLoop {

template TRunResult Run(TMachine&, int, const TThroughAddressRule);
template TRunResult Run(TMachine&, int, const TStopping<TThroughAddressRule>);

} // namespace RunLoop
