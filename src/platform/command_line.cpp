/*
 * Parses the arguments once and handles each kind of command in turn. An empty result lets the
 * viewer start; any other result is the exit status, after help, version or usage text was printed
 * or the export ran to its end.
 */
#include "command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "batch_window.h"
#include "cli_args.h"
#include "utf8.h"

namespace orvelle::platform {

std::optional<int> run_command_line(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(utf8::decode_lossy(argv[i]));
  const cli::Command command = cli::parse(args);

  if (std::holds_alternative<cli::OpenViewer>(command)) return std::nullopt;
  if (std::holds_alternative<cli::ShowHelp>(command)) {
    std::fputs(cli::help_text().c_str(), stdout);
    return EXIT_SUCCESS;
  }
  if (std::holds_alternative<cli::ShowVersion>(command)) {
    std::puts(cli::version_text().c_str());
    return EXIT_SUCCESS;
  }
  if (const auto* error = std::get_if<cli::UsageError>(&command)) {
    std::fputs(cli::usage_error_text(*error).c_str(), stderr);
    return cli::usage_status;
  }
  // An alternative without a branch above would make std::get throw here.
  return run_batch_export(std::get<cli::ExportRequest>(command));
}

}  // namespace orvelle::platform
