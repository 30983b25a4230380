// Command-line export: where each document's file goes, and the run's report. The page renders
// and exports each item; the host only plans, reports and decides the exit status.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bridge_contract.h"
#include "cli_args.h"

namespace orvelle::batch {

struct Item {
  std::string input;        // as the user wrote it: the name in messages
  std::string input_path;   // absolute: what the page reads
  std::string output;       // as printed
  std::string output_path;  // absolute: what the page writes
};

// A document that cannot be exported before any rendering, with its reason.
struct Refusal {
  std::string input;
  std::string reason;
};

struct Plan {
  std::vector<Item> items;
  std::vector<Refusal> refusals;
  // Set when the --output folder cannot be made: nothing is exported.
  std::optional<std::string> fatal;
};

// Decides every output path. `cwd` is absolute; relative inputs and outputs are resolved
// against it. Creates the --output folder when several documents are exported.
Plan plan(const cli::ExportRequest& request, const std::string& cwd);

// One run: hands the page its job and prints each outcome as it is reported.
class Run {
 public:
  Run(cli::ExportFormat format, Plan plan, std::ostream& out, std::ostream& err);

  // Refusals are printed here, before the page starts.
  void print_refusals();
  // The format and every item's input and output, as absolute paths.
  contract::ExportJob job() const;
  // The outcome of item `index`; an error text when it failed. False for an unknown or already
  // reported index.
  bool report(std::size_t index, const std::optional<std::string>& error);
  // Ends the run early (the page went away): every unreported item fails with `reason`.
  void abandon(const std::string& reason);

  bool finished() const { return reported_ == plan_.items.size(); }
  std::size_t reported() const { return reported_; }
  int exit_status() const { return failed_ ? 1 : 0; }

 private:
  void fail(const std::string& input, const std::string& reason);

  cli::ExportFormat format_;
  Plan plan_;
  std::vector<bool> done_;
  std::size_t reported_ = 0;
  bool failed_ = false;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace orvelle::batch
