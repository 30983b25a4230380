#include "bridge.h"

#include <array>
#include <string_view>
#include <utility>

#include "config.h"
#include "file_commands.h"
#include "percent.h"
#include "trace.h"
#include "url_policy.h"

namespace orvelle::bridge {
namespace {

using nlohmann::json;

constexpr std::string_view invalid_path = "missing or invalid path";
constexpr std::string_view expected_raw = "expected raw bytes";

std::string invalid_args(const Request& request, std::string_view why) {
  return "invalid args for command " + request.command + ": " + std::string(why);
}

// The named arguments of a request as a JSON object; an empty body counts as no arguments.
Result<json> named_args(const Request& request) {
  if (request.kind != BodyKind::named_args) {
    return Error{invalid_args(request, "expected named arguments")};
  }
  if (request.body.empty()) return json::object();
  json args = json::parse(request.body, nullptr, false);
  if (args.is_discarded() || !args.is_object()) {
    return Error{invalid_args(request, "expected a JSON object")};
  }
  return args;
}

Result<std::string> text_arg(const Request& request, const json& args, const char* name) {
  const auto found = args.find(name);
  if (found == args.end() || !found->is_string()) {
    return Error{invalid_args(request, std::string("missing text argument `") + name + "`")};
  }
  return found->get<std::string>();
}

Result<std::vector<DialogFilter>> filters_arg(const Request& request, const json& args) {
  std::vector<DialogFilter> filters;
  const auto found = args.find("filters");
  if (found == args.end() || found->is_null()) return filters;
  const Error malformed{invalid_args(request, "`filters` must be a list of {name, extensions}")};
  if (!found->is_array()) return malformed;
  for (const json& entry : *found) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      return malformed;
    }
    DialogFilter filter{entry["name"].get<std::string>(), {}};
    const json extensions = entry.value("extensions", json::array());
    if (!extensions.is_array()) return malformed;
    for (const json& extension : extensions) {
      if (!extension.is_string()) return malformed;
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Answers a command's result: its value as JSON, or its error text.
template <typename T, typename ToJson>
void answer(Reply& reply, const Result<T>& result, ToJson to_json) {
  reply(result.ok() ? to_json(result.value()) : Response::error(result.error()));
}

// Runs `body` with the request's text argument `name`, or answers the bridge's error.
template <typename Body>
void with_text_arg(const Request& request, Reply& reply, const char* name, Body body) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  Result<std::string> value = text_arg(request, args.value(), name);
  if (!value.ok()) return reply(Response::error(value.error()));
  body(value.value());
}

DialogAnswer answer_path(Reply reply) {
  return [reply = std::move(reply)](std::optional<std::string> path) {
    reply(Response::json(path ? json(*path) : json(nullptr)));
  };
}

// ---- program commands ----

void read_markdown(Dispatcher&, const Request& request, Reply reply) {
  with_text_arg(request, reply, "path", [&](const std::string& path) {
    answer(reply, files::read_markdown(path), [](const std::string& text) {
      return Response::json(text);
    });
  });
}

void read_binary(Dispatcher&, const Request& request, Reply reply) {
  with_text_arg(request, reply, "path", [&](const std::string& path) {
    answer(reply, files::read_binary(path), [](const std::string& bytes) {
      return Response::bytes(bytes);
    });
  });
}

// The target path is checked before the body, so a request without the header fails the
// same way whatever it carries.
void write_file(Dispatcher&, const Request& request, Reply reply) {
  const std::optional<std::string> header = find_header(request.headers, "x-path");
  const std::optional<std::string> path =
      header ? percent::decode_header_path(*header) : std::nullopt;
  if (!path) return reply(Response::error(invalid_path));
  if (request.kind != BodyKind::raw) return reply(Response::error(expected_raw));
  answer(reply, files::write_file(*path, request.body), [](Done) {
    return Response::json(nullptr);
  });
}

void initial_file(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  std::optional<std::string> path = dispatcher.pending().take();
  reply(Response::json(path ? json(*path) : json(nullptr)));
}

// Answers at once: the print job runs on the UI thread and reports through "pdf-done".
void export_pdf(Dispatcher& dispatcher, const Request& request, Reply reply) {
  with_text_arg(request, reply, "path", [&](const std::string& path) {
    const std::optional<std::string> failure = dispatcher.shell().start_pdf_export(path);
    reply(failure ? Response::error(*failure) : Response::json(nullptr));
  });
}

// ---- command-line export: the page's job and its report on each item ----

// The job of a command-line export, or null in the viewer.
void export_job(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  batch::Run* run = dispatcher.batch();
  reply(Response::json(run ? run->job() : json(nullptr)));
}

// {index, error}: item `index` was written (error null) or failed with the error text.
void export_report(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  batch::Run* run = dispatcher.batch();
  if (run == nullptr) return reply(Response::error("no export is running"));
  const json& values = args.value();
  const auto index = values.find("index");
  const auto error = values.find("error");
  if (index == values.end() || !index->is_number_unsigned() ||
      (error != values.end() && !error->is_null() && !error->is_string())) {
    return reply(Response::error(invalid_args(request, "expected {index, error}")));
  }
  const std::optional<std::string> reason =
      error != values.end() && error->is_string() ? std::optional(error->get<std::string>())
                                                  : std::nullopt;
  if (!run->report(index->get<std::size_t>(), reason)) {
    return reply(Response::error(invalid_args(request, "unknown or repeated index")));
  }
  reply(Response::json(nullptr));
  dispatcher.batch_progressed();
}

// ---- the document session: watching the file shown, recent files ----

Result<std::vector<std::string>> images_arg(const Request& request, const json& args) {
  std::vector<std::string> images;
  const auto found = args.find("images");
  if (found == args.end() || found->is_null()) return images;
  const Error malformed{invalid_args(request, "`images` must be a list of paths")};
  if (!found->is_array()) return malformed;
  for (const json& image : *found) {
    if (!image.is_string()) return malformed;
    images.push_back(image.get<std::string>());
  }
  return images;
}

// {path, images?}: watches the document and the local images it shows, in place of the last.
void watch_file(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  Result<std::string> path = text_arg(request, args.value(), "path");
  if (!path.ok()) return reply(Response::error(path.error()));
  Result<std::vector<std::string>> images = images_arg(request, args.value());
  if (!images.ok()) return reply(Response::error(images.error()));
  dispatcher.shell().watch_files(path.value(), images.value());
  reply(Response::json(nullptr));
}

void add_recent(Dispatcher& dispatcher, const Request& request, Reply reply) {
  with_text_arg(request, reply, "path", [&](const std::string& path) {
    dispatcher.shell().add_recent(path);
    reply(Response::json(nullptr));
  });
}

// ---- shell facilities the page may use ----

// {filters, folder?}: the dialog starts in `folder` (the current document's) when given.
void dialog_open(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  Result<std::vector<DialogFilter>> filters = filters_arg(request, args.value());
  if (!filters.ok()) return reply(Response::error(filters.error()));
  std::string folder;
  if (args.value().contains("folder") && !args.value()["folder"].is_null()) {
    Result<std::string> given = text_arg(request, args.value(), "folder");
    if (!given.ok()) return reply(Response::error(given.error()));
    folder = given.value();
  }
  dispatcher.shell().show_open_dialog(std::move(folder), std::move(filters).value(),
                                      answer_path(std::move(reply)));
}

void dialog_save(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  Result<std::string> default_path = text_arg(request, args.value(), "defaultPath");
  if (!default_path.ok()) return reply(Response::error(default_path.error()));
  Result<std::vector<DialogFilter>> filters = filters_arg(request, args.value());
  if (!filters.ok()) return reply(Response::error(filters.error()));
  dispatcher.shell().show_save_dialog(default_path.value(), std::move(filters).value(),
                                      answer_path(std::move(reply)));
}

void set_title(Dispatcher& dispatcher, const Request& request, Reply reply) {
  with_text_arg(request, reply, "title", [&](const std::string& title) {
    dispatcher.shell().set_title(title);
    reply(Response::json(nullptr));
  });
}

void app_version(Dispatcher&, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  reply(Response::json(std::string(config::version)));
}

void open_url(Dispatcher& dispatcher, const Request& request, Reply reply) {
  with_text_arg(request, reply, "url", [&](const std::string& url) {
    if (!url_policy::may_open(url, dispatcher.website_base())) {
      return reply(Response::error(url_policy::refusal_text(dispatcher.website_base())));
    }
    const std::optional<std::string> failure = dispatcher.shell().launch_url(url);
    reply(failure ? Response::error(*failure) : Response::json(nullptr));
  });
}

// {path}: the document the page now shows (or, at start-up, is about to show), "" when it shows
// none. The first report shows the window; later ones tell a restarted page what to reopen.
void document_shown(Dispatcher& dispatcher, const Request& request, Reply reply) {
  with_text_arg(request, reply, "path", [&](const std::string& path) {
    dispatcher.shell().document_shown(path);
    reply(Response::json(nullptr));
  });
}

// ---- tracing: milestones and stage times that the page reports ----

// {name, stages?}: one milestone, then the stages of the last rendering as [name, ms] pairs.
void trace_mark(Dispatcher&, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  Result<std::string> name = text_arg(request, args.value(), "name");
  if (!name.ok()) return reply(Response::error(name.error()));
  trace::mark(name.value());
  const auto stages = args.value().find("stages");
  if (stages != args.value().end() && stages->is_array()) {
    for (const json& entry : *stages) {
      if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_number()) {
        trace::stage(entry[0].get<std::string>(), entry[1].get<double>());
      }
    }
  }
  reply(Response::json(nullptr));
}

struct Command {
  std::string_view name;
  void (*run)(Dispatcher&, const Request&, Reply);
};

constexpr std::array commands{
    Command{"read_markdown", read_markdown}, Command{"read_binary", read_binary},
    Command{"write_file", write_file},       Command{"initial_file", initial_file},
    Command{"export_pdf", export_pdf},
    Command{"dialog_open", dialog_open},     Command{"dialog_save", dialog_save},
    Command{"set_title", set_title},         Command{"app_version", app_version},
    Command{"open_url", open_url},           Command{"document_shown", document_shown},
    Command{"export_job", export_job},       Command{"export_report", export_report},
    Command{"watch_file", watch_file},       Command{"add_recent", add_recent},
};

// A fresh load of the page, as a later run of the viewer would make. The page can never
// reload itself (the navigation guard refuses it), so tests of what survives a run ask for it.
void reload_page(Dispatcher& dispatcher, const Request& request, Reply reply) {
  Result<json> args = named_args(request);
  if (!args.ok()) return reply(Response::error(args.error()));
  reply(Response::json(nullptr));
  dispatcher.shell().reload_page();
}

// Only while tracing does the page get this command; otherwise it is unknown like any other.
constexpr Command trace_command{"trace_mark", trace_mark};
// Only under automation; otherwise unknown.
constexpr Command automation_command{"reload_page", reload_page};

}  // namespace

Dispatcher::Dispatcher(Pending& pending, Shell& shell, std::string website_base, bool automation)
    : pending_(pending),
      shell_(shell),
      website_base_(std::move(website_base)),
      automation_(automation) {}

void Dispatcher::attach_batch(batch::Run& run, std::function<void()> finished) {
  batch_ = &run;
  batch_finished_ = std::move(finished);
  batch_progressed();  // a job with nothing left to do ends at once
}

void Dispatcher::batch_progressed() {
  if (batch_ == nullptr || !batch_->finished() || !batch_finished_) return;
  std::exchange(batch_finished_, nullptr)();
}

void Dispatcher::handle(const Request& request, Reply reply) {
  for (const Command& command : commands) {
    if (command.name == request.command) return command.run(*this, request, std::move(reply));
  }
  if (trace::enabled() && request.command == trace_command.name) {
    return trace_command.run(*this, request, std::move(reply));
  }
  if (automation_ && request.command == automation_command.name) {
    return automation_command.run(*this, request, std::move(reply));
  }
  reply(Response::error("unknown command " + request.command));
}

}  // namespace orvelle::bridge
