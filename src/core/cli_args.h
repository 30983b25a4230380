// The program's own command-line options, read before the viewer's start-up rule: --help,
// --version and --export. Any other first argument is left to the viewer's start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvelle::cli {

enum class ExportFormat { txt, docx, pdf };

struct OpenViewer {};
struct ShowHelp {};
struct ShowVersion {};
struct ExportRequest {
  ExportFormat format = ExportFormat::txt;
  std::optional<std::string> output;
  std::vector<std::string> inputs;
};
// The command line asked for something this program does not understand.
struct UsageError {
  std::string message;
};

using Command = std::variant<OpenViewer, ShowHelp, ShowVersion, ExportRequest, UsageError>;

// `argv` includes the program name.
Command parse(const std::vector<std::string>& argv);

// The key and file name extension of a format ("txt", "docx", "pdf").
std::string_view format_key(ExportFormat format);
std::optional<ExportFormat> format_named(std::string_view key);

std::string help_text();
// "Orvelle <version>".
std::string version_text();
// Printed on stderr before exiting with `usage_status`.
std::string usage_error_text(const UsageError& error);

inline constexpr int usage_status = 2;

}  // namespace orvelle::cli
