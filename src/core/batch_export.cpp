/*
 * Turns an export request into a list of input and output paths, then keeps the score while the
 * items are exported elsewhere. plan() settles each document as an item or a refusal, or stops
 * with a fatal text, which Run does not look at and the caller must handle. Run takes over the
 * plan; job() hands out the items, and report() or abandon() closes each one by its index.
 */
#include "batch_export.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "os_error.h"

namespace orvelle::batch {
namespace {

namespace fs = std::filesystem;

std::string absolute_from(const std::string& path, const std::string& cwd) {
  if (!path.empty() && path.front() == '/') return path;
  return cwd + (cwd.ends_with('/') ? "" : "/") + path;
}

// The document's name with its last extension swapped for the format's, as Save as proposes
// it: "report.v2.md" gives "report.v2.pdf", "README" gives "README.pdf", ".md" gives ".pdf".
std::string output_name(const std::string& input, std::string_view extension) {
  const std::size_t slash = input.rfind('/');
  const std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  // A dot at the very end is no extension: "notes." keeps its whole name as the stem.
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot != std::string::npos && dot + 1 < name.size() ? name.substr(0, dot) : name;
  return stem + "." + std::string(extension);
}

std::string folder_of(const std::string& input) {
  // The slash is kept, so "/a.md" gives "/" and a bare name gives an empty folder, which leaves
  // the output relative.
  const std::size_t slash = input.rfind('/');
  return slash == std::string::npos ? std::string() : input.substr(0, slash + 1);
}

bool names_folder(const std::string& output, std::size_t input_count) {
  if (input_count > 1 || output.ends_with('/')) return true;
  // A lookup error counts as no folder, so a single output that does not exist yet is taken as a
  // file name.
  std::error_code ignored;
  return fs::is_directory(output, ignored);
}

// Whether writing `output` would overwrite the document itself.
bool same_file(const std::string& input, const std::string& output) {
  if (fs::path(input).lexically_normal() == fs::path(output).lexically_normal()) return true;
  // Comparing names misses links; this asks the file system whether both paths reach one file. An
  // output that does not exist yet gives false.
  std::error_code ignored;
  return fs::equivalent(input, output, ignored);
}

}  // namespace

Plan plan(const cli::ExportRequest& request, const std::string& cwd) {
  const std::string_view extension = cli::format_key(request.format);
  Plan result;

  std::optional<std::string> folder;
  if (request.output && names_folder(absolute_from(*request.output, cwd), request.inputs.size())) {
    // Kept as the user wrote it, since printed outputs are built from it; only the file system
    // calls use the absolute form.
    folder = *request.output;
    while (folder->size() > 1 && folder->ends_with('/')) folder->pop_back();
    std::error_code error;
    fs::create_directories(absolute_from(*folder, cwd), error);
    if (error) {
      result.fatal = "orvelle: " + *folder + ": " + os_error::text(error.value());
      return result;
    }
  }

  std::set<std::string> taken;
  for (const std::string& input : request.inputs) {
    std::string output;
    if (folder) {
      output = *folder + "/" + output_name(input, extension);
    } else if (request.output) {
      output = *request.output;
    } else {
      output = folder_of(input) + output_name(input, extension);
    }
    Item item{input, absolute_from(input, cwd), output, absolute_from(output, cwd)};
    // Normalized so that two spellings of one path collide: with the folder "out", a/x.md and
    // b/x.md both give out/x.pdf and the second is refused. A document refused by same_file claims
    // no key.
    const std::string key = fs::path(item.output_path).lexically_normal().string();
    if (same_file(item.input_path, item.output_path)) {
      result.refusals.push_back({input, "the output " + output + " would replace the document"});
    } else if (!taken.insert(key).second) {
      result.refusals.push_back({input, "another document is already exported to " + output});
    } else {
      result.items.push_back(std::move(item));
    }
  }
  return result;
}

// done_ is sized from plan_, not from the moved-from parameter, which relies on plan_ being
// declared before done_.
Run::Run(cli::ExportFormat format, Plan plan, std::ostream& out, std::ostream& err)
    : format_(format), plan_(std::move(plan)), done_(plan_.items.size(), false), out_(out), err_(err) {}

void Run::fail(const std::string& input, const std::string& reason) {
  failed_ = true;
  err_ << "orvelle: " << input << ": " << reason << '\n' << std::flush;
}

void Run::print_refusals() {
  for (const Refusal& refusal : plan_.refusals) fail(refusal.input, refusal.reason);
}

// Items keep the plan's order, because report() takes a position in this list as its index.
contract::ExportJob Run::job() const {
  contract::ExportJob job{std::string(cli::format_key(format_)), {}};
  for (const Item& item : plan_.items) job.items.push_back({item.input_path, item.output_path});
  return job;
}

bool Run::report(std::size_t index, const std::optional<std::string>& error) {
  // Each item counts once, so reported_ reaches the item count exactly when all are closed.
  // Refusals are not counted there, though they do set failed_.
  if (index >= done_.size() || done_[index]) return false;
  done_[index] = true;
  ++reported_;
  const Item& item = plan_.items[index];
  if (error) {
    fail(item.input, *error);
  } else {
    out_ << item.output << '\n' << std::flush;
  }
  return true;
}

void Run::abandon(const std::string& reason) {
  for (std::size_t i = 0; i < done_.size(); ++i) {
    if (!done_[i]) report(i, reason);
  }
}

}  // namespace orvelle::batch
