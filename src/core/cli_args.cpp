/*
 * Sorts the command line into one of the Command alternatives and supplies the texts for help,
 * version and usage errors. The first argument picks the alternative, and parse_export reads the
 * rest for an export. Problems come back as UsageError values; nothing here prints or exits.
 * Format names are looked up in both directions in a single table.
 */
#include "cli_args.h"

#include <array>
#include <utility>

#include "config.h"

namespace orvelle::cli {
namespace {

struct FormatName {
  ExportFormat format;
  std::string_view key;
};

// Both lookups read this table. The usage errors and the help text spell the formats out
// separately, so a new format must be added there as well.
constexpr std::array formats{FormatName{ExportFormat::txt, "txt"},
                             FormatName{ExportFormat::docx, "docx"},
                             FormatName{ExportFormat::pdf, "pdf"}};

// Everything after "--export": the format, then inputs with at most one --output anywhere.
// "--" ends the options, so documents whose names begin with "-" can be named.
Command parse_export(const std::vector<std::string>& argv) {
  if (argv.size() < 3) return UsageError{"--export needs a format: txt, docx or pdf"};
  // The format must come directly after --export: in "--export --output x a.md", "--output" is
  // taken as the format and refused.
  const std::optional<ExportFormat> format = format_named(argv[2]);
  if (!format) return UsageError{"unknown export format '" + argv[2] + "' (use txt, docx or pdf)"};

  ExportRequest request{*format, std::nullopt, {}};
  bool options_ended = false;
  for (std::size_t i = 3; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // "--export pdf a.md --output out -- -b.md" gives the inputs a.md and -b.md and the output
    // out. A lone "-" before "--" is refused as an unknown option.
    if (options_ended || arg.empty() || arg.front() != '-') {
      request.inputs.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--output") {
      if (request.output) return UsageError{"--output is given twice"};
      // Apart from being present and not empty, the next argument is taken as it stands, so
      // "--output --" names a path "--" and does not end the options.
      if (i + 1 >= argv.size() || argv[i + 1].empty()) return UsageError{"--output needs a path"};
      // Advancing i here keeps the path from being read again as an input.
      request.output = argv[++i];
    } else {
      return UsageError{"unknown option '" + arg + "'"};
    }
  }
  if (request.inputs.empty()) return UsageError{"--export needs at least one document"};
  return request;
}

}  // namespace

Command parse(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return OpenViewer{};
  const std::string& first = argv[1];
  if (first == "--help") return ShowHelp{};
  if (first == "--version") return ShowVersion{};
  if (first == "--export") return parse_export(argv);
  // Later arguments are not examined, so "a.md --export pdf" opens the viewer.
  return OpenViewer{};
}

std::string_view format_key(ExportFormat format) {
  for (const FormatName& entry : formats) {
    if (entry.format == format) return entry.key;
  }
  return {};
}

std::optional<ExportFormat> format_named(std::string_view key) {
  for (const FormatName& entry : formats) {
    // The match is exact, so "PDF" is not a known format.
    if (entry.key == key) return entry.format;
  }
  return std::nullopt;
}

std::string help_text() {
  return R"(Usage:
  orvelle [DOCUMENT]
      Open the viewer, showing the Markdown DOCUMENT if one is named. A running
      viewer is reused: the document opens in its window.
  orvelle --export FORMAT [--output PATH] DOCUMENT...
      Save each DOCUMENT as FORMAT (txt, docx or pdf) without opening a window,
      exactly as Save as would. Each file is written next to its document, or to
      PATH: a file for one document, a folder for several. Prints one line per
      file written; exits 1 if any document failed. Needs a display (under a
      headless system, run it through xvfb-run).
  orvelle --help       Show this help.
  orvelle --version    Show the version.

Environment:
  ORVELLE_TRACE=1      Print start-up milestones and rendering stage times on stderr.
  GSK_RENDERER         GTK's renderer (gl or cairo); chosen automatically when unset.
  XDG_DATA_HOME, XDG_CACHE_HOME
                       Where the viewer keeps its settings and cache ("orvelle" inside).
)";
}

std::string version_text() { return std::string(config::product_name) + " " + std::string(config::version); }

std::string usage_error_text(const UsageError& error) {
  return "orvelle: " + error.message + "\nTry 'orvelle --help' for more information.\n";
}

}  // namespace orvelle::cli
