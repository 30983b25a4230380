// The bridge's command dispatcher and its trust check, fed arbitrary requests: every request is
// answered exactly once with a well-formed answer, file commands see exactly the arguments the
// request carried (checked against a reference decoding), and nothing else touches a file.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge.h"
#include "bridge_contract.h"
#include "check.h"
#include "reference.h"
#include "stub_file_commands.h"

namespace {

using orvelle::bridge::BodyKind;
using orvelle::bridge::Request;
using orvelle::bridge::Response;

// Answers dialogs at once, so that every reply arrives before handle() returns.
struct InstantShell : orvelle::Shell {
  void show_open_dialog(std::string, std::vector<orvelle::DialogFilter>,
                        orvelle::DialogAnswer answer) override {
    answer("/picked.md");
  }
  void show_save_dialog(std::string, std::vector<orvelle::DialogFilter>,
                        orvelle::DialogAnswer answer) override {
    answer(std::nullopt);
  }
  void set_title(const std::string&) override {}
  orvelle::Result<orvelle::Done> launch_url(const std::string&) override { return orvelle::Done{}; }
  orvelle::Result<orvelle::Done> start_pdf_export(const std::string&) override {
    return orvelle::Done{};
  }
  void document_shown(const std::string&) override {}
  void reload_page() override {}
  void watch_files(const std::string&, const std::vector<std::string>&) override {}
  void add_recent(const std::string&) override {}
  void emit(std::string_view, const nlohmann::ordered_json&) override {}
};

// Every declared command, and each of them in capitals (which no command answers to).
std::string command_name(FuzzedDataProvider& input) {
  std::string name(input.PickValueInArray(orvelle::contract::command_names));
  if (input.ConsumeBool()) {
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return name;
}
constexpr std::array<std::string_view, 6> header_names{"x-path", "X-Path", "origin",
                                                       "referer", "content-type", "x-other"};
constexpr std::string_view app_origin = "orvelle://localhost";

// The trust rule written out: the Origin decides when present, else the Referer must lie
// under the app origin; a request with neither is refused.
bool reference_trusted(const orvelle::bridge::Headers& headers) {
  if (auto origin = orvelle::bridge::find_header(headers, "origin")) return *origin == app_origin;
  if (auto referer = orvelle::bridge::find_header(headers, "referer")) {
    return referer->starts_with(std::string(app_origin) + "/");
  }
  return false;
}

// The path a file command must have been given, or nothing when it must not have run.
std::optional<std::string> expected_path(const Request& request) {
  if (request.command == "write_file") {
    const auto header = orvelle::bridge::find_header(request.headers, "x-path");
    std::string decoded;
    if (!header || !fuzz_reference::decode_header_bytes(*header, decoded) ||
        !fuzz_reference::is_valid_utf8(decoded) || request.kind != BodyKind::raw) {
      return std::nullopt;
    }
    return decoded;
  }
  if (request.command != "read_markdown" && request.command != "read_binary") return std::nullopt;
  if (request.kind != BodyKind::named_args) return std::nullopt;
  const nlohmann::json args = request.body.empty()
                                  ? nlohmann::json::object()
                                  : nlohmann::json::parse(request.body, nullptr, false);
  if (args.is_discarded() || !args.is_object()) return std::nullopt;
  const auto path = args.find("path");
  if (path == args.end() || !path->is_string()) return std::nullopt;
  return path->get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Request request;
  request.command = input.ConsumeBool() ? command_name(input) : input.ConsumeRandomLengthString(16);
  request.kind = input.ConsumeBool() ? BodyKind::raw : BodyKind::named_args;
  for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    const std::string name = input.ConsumeBool() ? std::string(input.PickValueInArray(header_names))
                                                 : input.ConsumeRandomLengthString(8);
    request.headers.emplace(name, input.ConsumeRandomLengthString(64));
  }
  request.body = input.ConsumeRemainingBytesAsString();

  const bool trusted = orvelle::bridge::is_from_app_origin(request.headers, app_origin);
  FUZZ_CHECK(trusted == reference_trusted(request.headers));

  orvelle::Pending pending("/start.md");
  InstantShell shell;
  orvelle::bridge::Dispatcher dispatcher(pending, shell, "https://website.invalid");
  fuzz_stub::last_file_call().reset();
  int replies = 0;
  Response answer;
  dispatcher.handle(request, [&](Response response) {
    ++replies;
    answer = std::move(response);
  });

  FUZZ_CHECK(replies == 1);
  FUZZ_CHECK(answer.status == 200 || answer.status == 400);
  if (answer.content_type == "application/json") {
    FUZZ_CHECK(!nlohmann::json::parse(answer.body, nullptr, false).is_discarded());
  } else {
    FUZZ_CHECK(answer.content_type == "application/octet-stream" && answer.status == 200);
  }

  const std::optional<std::string> path = expected_path(request);
  const auto& call = fuzz_stub::last_file_call();
  FUZZ_CHECK(call.has_value() == path.has_value());
  if (call) {
    FUZZ_CHECK(call->command == request.command);
    FUZZ_CHECK(call->path == *path);
    if (request.command == "write_file") FUZZ_CHECK(call->body == request.body);
  }
  return 0;
}
