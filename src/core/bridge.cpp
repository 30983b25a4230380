// The host's command handlers. Which commands exist, their arguments and the kind of their
// answers come from contract/bridge.json: a handler gets its arguments parsed and answers
// through the kind its command declares.
#include "bridge.h"

#include <string_view>
#include <utility>

#include "bridge_contract.h"
#include "config.h"
#include "file_commands.h"
#include "trace.h"
#include "url_policy.h"

namespace orvelle::bridge {
namespace {

template <typename Kind>
DialogAnswer answer_path(contract::Answer<Kind> answer) {
  return [answer = std::move(answer)](std::optional<std::string> path) { answer(std::move(path)); };
}

bool available(contract::Availability availability, bool automation) {
  switch (availability) {
    case contract::Availability::always: return true;
    // Only while tracing does the page get this command; otherwise it is unknown like any other.
    case contract::Availability::tracing: return trace::enabled();
    // Only under automation; otherwise unknown.
    case contract::Availability::automation: return automation;
  }
  return false;
}

}  // namespace

namespace handlers {

using namespace contract;

// ---- program commands ----

void read_markdown(Dispatcher&, ReadMarkdownArgs args, Answer<answers::Text> answer) {
  answer(files::read_markdown(args.path));
}

void read_binary(Dispatcher&, ReadBinaryArgs args, Answer<answers::Bytes> answer) {
  answer(files::read_binary(args.path));
}

void write_file(Dispatcher&, WriteFileArgs args, Answer<answers::Null> answer) {
  answer(files::write_file(args.path, args.body));
}

void initial_file(Dispatcher& dispatcher, InitialFileArgs, Answer<answers::TextOrNull> answer) {
  answer(dispatcher.pending().take());
}

void startup_rendering(Dispatcher& dispatcher, StartupRenderingArgs args,
                       Answer<answers::RecordOrNull<StartupRendering>> answer) {
  dispatcher.startup_prerender().take(args.path, std::move(answer));
}

// Answers at once: the print job runs on the UI thread and reports through "pdf-done".
void export_pdf(Dispatcher& dispatcher, ExportPdfArgs args, Answer<answers::Null> answer) {
  answer(dispatcher.shell().start_pdf_export(args.path));
}

// ---- command-line export: the page's job and its report on each item ----

void export_job(Dispatcher& dispatcher, ExportJobArgs, Answer<answers::RecordOrNull<ExportJob>> answer) {
  batch::Run* run = dispatcher.batch();
  answer(run ? std::optional(run->job()) : std::nullopt);
}

void export_report(Dispatcher& dispatcher, ExportReportArgs args, Answer<answers::Null> answer) {
  batch::Run* run = dispatcher.batch();
  if (run == nullptr) return answer.fail("no export is running");
  if (!run->report(args.index, args.error)) {
    return answer.fail("invalid args for command export_report: unknown or repeated index");
  }
  answer();
  dispatcher.batch_progressed();
}

// ---- the document session: watching the file shown, recent files ----

void watch_file(Dispatcher& dispatcher, WatchFileArgs args, Answer<answers::Null> answer) {
  dispatcher.shell().watch_files(args.path, args.images);
  answer();
}

void add_recent(Dispatcher& dispatcher, AddRecentArgs args, Answer<answers::Null> answer) {
  dispatcher.shell().add_recent(args.path);
  answer();
}

// ---- shell facilities the page may use ----

void dialog_open(Dispatcher& dispatcher, DialogOpenArgs args, Answer<answers::TextOrNull> answer) {
  dispatcher.shell().show_open_dialog(std::move(args.folder).value_or(""), std::move(args.filters),
                                      answer_path(std::move(answer)));
}

void dialog_save(Dispatcher& dispatcher, DialogSaveArgs args, Answer<answers::TextOrNull> answer) {
  dispatcher.shell().show_save_dialog(std::move(args.defaultPath), std::move(args.filters),
                                      answer_path(std::move(answer)));
}

void set_title(Dispatcher& dispatcher, SetTitleArgs args, Answer<answers::Null> answer) {
  dispatcher.shell().set_title(args.title);
  answer();
}

void app_version(Dispatcher&, AppVersionArgs, Answer<answers::Text> answer) {
  answer(std::string(config::version));
}

void open_url(Dispatcher& dispatcher, OpenUrlArgs args, Answer<answers::Null> answer) {
  if (!url_policy::may_open(args.url, dispatcher.website_base())) {
    return answer.fail(url_policy::refusal_text(dispatcher.website_base()));
  }
  answer(dispatcher.shell().launch_url(args.url));
}

// The first report shows the window; later ones tell a restarted page what to reopen.
void document_shown(Dispatcher& dispatcher, DocumentShownArgs args, Answer<answers::Null> answer) {
  dispatcher.shell().document_shown(args.path);
  answer();
}

// ---- for measuring and testing the viewer from outside ----

// A fresh load of the page, as a later run of the viewer would make. The page can never
// reload itself (the navigation guard refuses it), so tests of what survives a run ask for it.
void reload_page(Dispatcher& dispatcher, ReloadPageArgs, Answer<answers::Null> answer) {
  answer();
  dispatcher.shell().reload_page();
}

void trace_mark(Dispatcher&, TraceMarkArgs args, Answer<answers::Null> answer) {
  trace::mark(args.name);
  for (const auto& stage : args.stages) trace::stage(stage.name, stage.ms);
  answer();
}

}  // namespace handlers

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
  for (const contract::Command& command : contract::commands) {
    if (command.name == request.command && available(command.availability, automation_)) {
      return command.run(*this, request, std::move(reply));
    }
  }
  reply(Response::error("unknown command " + request.command));
}

}  // namespace orvelle::bridge
