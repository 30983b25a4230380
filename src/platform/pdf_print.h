// Prints the page to a PDF file with WebKit's print operation: no dialog, the user's default
// paper, 42-point margins; the outcome goes to the page as "pdf-done".
#pragma once

#include <optional>
#include <string>

#include "main_window_refs.h"
#include "result.h"
#include "shell.h"

namespace orvelle::platform {

// Lives as long as the shell that owns it, which outlives the main loop: jobs it queues on the
// loop may refer to it.
class PdfPrinter {
 public:
  PdfPrinter(const MainWindowRefs& window, Shell& events);

  // Queues the print job on the UI thread and returns at once; the reason when it cannot.
  Result<Done> start(const std::string& path);

 private:
  void print_to_pdf(const std::string& path);

  const MainWindowRefs& window_;
  Shell& events_;
};

}  // namespace orvelle::platform
