// Command-line export: the viewer's page in a web view that is never shown, driven through
// the same bridge and exporters as Save as.
#pragma once

#include "cli_args.h"

namespace orvelle::platform {

// Exports every input and answers the exit status: 0 when all were written, 1 otherwise.
int run_batch_export(const cli::ExportRequest& request);

}  // namespace orvelle::platform
