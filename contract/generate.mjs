#!/usr/bin/env node
// Turns the bridge declaration (contract/bridge.json) into what each side compiles:
//   node contract/generate.mjs --cpp <file>   the host's header (argument structs and parsers,
//                                             answer kinds, the command table, event payloads)
//   node contract/generate.mjs --ts <file>    the page's module (one typed function per command,
//                                             one typed subscription per event)
//   node contract/generate.mjs --check-ts <file>  fails unless the page's module is up to date
// "-" writes to standard output. The host's header is made at build time; the page's module is
// kept in the source tree so that tsc and Vitest work from a fresh clone, and a page test fails
// when it is out of date.
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const DECLARATION_PATH = join(here, "bridge.json");

// Kinds of value on both sides: the C++ type and the TypeScript type.
const PLAIN_KINDS = {
  text: { cpp: "std::string", ts: "string" },
  "text?": { cpp: "std::optional<std::string>", ts: "string | null" },
  texts: { cpp: "std::vector<std::string>", ts: "string[]" },
};

// The kinds a named argument may have (the host's readers in bridge_args.h are overloaded on
// the C++ type).
const ARG_KINDS = {
  ...PLAIN_KINDS,
  filters: { cpp: "std::vector<DialogFilter>", ts: "DialogFilter[]" },
  index: { cpp: "std::size_t", ts: "number" },
  stages: { cpp: "std::vector<bridge::args::Stage>", ts: "Array<[string, number]>" },
};

// Request headers of a raw-body command.
const HEADER_KINDS = {
  "percent-path": { cpp: "std::string", reader: "bridge::args::percent_path_header" },
};

// What a command answers: the host's answer kind (bridge_answer.h) and the page's type.
const ANSWER_KINDS = {
  text: { cpp: "answers::Text", ts: "string" },
  "text?": { cpp: "answers::TextOrNull", ts: "string | null" },
  null: { cpp: "answers::Null", ts: "null" },
  bytes: { cpp: "answers::Bytes", ts: "Uint8Array" },
};

// Members of event payloads and of the page's record types.
const VALUE_KINDS = {
  ...PLAIN_KINDS,
  boolean: { cpp: "bool", ts: "boolean" },
  integer: { cpp: "int", ts: "number" },
};

const AVAILABILITY = ["always", "tracing", "automation"];

const camel = (name) => name.replace(/[-_](\w)/g, (_, letter) => letter.toUpperCase());
const pascal = (name) => camel(name).replace(/^\w/, (letter) => letter.toUpperCase());
const quoted = (text) => JSON.stringify(text);

function fail(message) {
  throw new Error(`contract/bridge.json: ${message}`);
}

// A declared record type, alone ("ExportJob"), nullable ("ExportJob?") or listed
// ("ExportItem[]"): as an answer, a value, or a member of another record.
function recordKind(table, name, suffix) {
  if (table === ANSWER_KINDS) {
    return suffix === "?" ? { cpp: `answers::RecordOrNull<contract::${name}>`, ts: `${name} | null` } : null;
  }
  if (suffix === "?") return null;
  return suffix === "[]" ? { cpp: `std::vector<${name}>`, ts: `${name}[]` } : { cpp: name, ts: name };
}

function kindOf(table, kind, where, types = {}) {
  if (table[kind]) return table[kind];
  const record = /^([A-Z]\w*)(\?|\[\])?$/.exec(kind);
  const found = record && types[record[1]] ? recordKind(table, record[1], record[2]) : null;
  return found ?? fail(`${where}: unknown kind "${kind}"`);
}

/** Reads and checks the declaration: names unique and well formed, every kind known. */
export function loadDeclaration(path = DECLARATION_PATH) {
  const declaration = JSON.parse(readFileSync(path, "utf8"));
  const { types = {}, commands = [], events = [] } = declaration;
  const seen = new Set();
  for (const command of commands) {
    const where = `command ${command.name}`;
    if (!/^[a-z][a-z0-9_]*$/.test(command.name ?? "")) fail(`${where}: names are lower case with underscores`);
    if (seen.has(command.name)) fail(`${where}: declared twice`);
    seen.add(command.name);
    if (!AVAILABILITY.includes(command.only ?? "always")) fail(`${where}: unknown "only"`);
    if ((command.body ?? "json") === "raw") {
      if (command.args) fail(`${where}: a raw-body command takes headers, not named arguments`);
      for (const header of command.headers ?? []) kindOf(HEADER_KINDS, header.kind, where);
    } else {
      for (const arg of command.args ?? []) kindOf(ARG_KINDS, arg.kind, where);
    }
    kindOf(ANSWER_KINDS, command.answer, where, types);
  }
  const eventNames = new Set();
  for (const event of events) {
    const where = `event ${event.name}`;
    if (!/^[a-z][a-z0-9-]*$/.test(event.name ?? "")) fail(`${where}: names are lower case with hyphens`);
    if (eventNames.has(event.name)) fail(`${where}: declared twice`);
    eventNames.add(event.name);
    if (!event.payload === !event.members) fail(`${where}: give either "payload" or "members"`);
    for (const member of event.members ?? [event.payload]) kindOf(VALUE_KINDS, member.kind, where);
  }
  for (const [name, members] of Object.entries(types)) {
    for (const member of members) kindOf(VALUE_KINDS, member.kind, `type ${name}`, types);
  }
  return { types, commands, events };
}

const isRaw = (command) => command.body === "raw";

// ---- the host's header ----

function cppArgs(command) {
  const struct = `${pascal(command.name)}Args`;
  const lines = [`struct ${struct} {`];
  if (isRaw(command)) {
    for (const header of command.headers ?? []) {
      lines.push(`  ${HEADER_KINDS[header.kind].cpp} ${header.member};  // header ${header.name}`);
    }
    lines.push("  std::string_view body;  // the request's raw body, valid while the handler runs");
  } else {
    for (const arg of command.args ?? []) lines.push(`  ${ARG_KINDS[arg.kind].cpp} ${arg.name};`);
  }
  lines.push("};", "");

  lines.push(`inline Result<${struct}> parse_${command.name}(const bridge::Request& request) {`);
  lines.push(`  ${struct} args;`);
  if (isRaw(command)) {
    // The headers are checked before the body, so a request without them fails the same way
    // whatever it carries.
    for (const header of command.headers ?? []) {
      lines.push(`  Result<${HEADER_KINDS[header.kind].cpp}> ${header.member} = ${HEADER_KINDS[header.kind].reader}(request, ${quoted(header.name)});`);
      lines.push(`  if (!${header.member}.ok()) return Error{${header.member}.error()};`);
      lines.push(`  args.${header.member} = std::move(${header.member}).value();`);
    }
    lines.push("  if (auto why = bridge::args::raw_body(request)) return Error{*why};");
    lines.push("  args.body = request.body;");
  } else {
    lines.push("  Result<nlohmann::json> object = bridge::args::named_object(request);");
    lines.push("  if (!object.ok()) return Error{object.error()};");
    for (const arg of command.args ?? []) {
      const why = arg.invalid ? quoted(arg.invalid) : "*why";
      lines.push(`  if (auto why = bridge::args::read(object.value(), ${quoted(arg.name)}, args.${arg.name})) {`);
      lines.push(`    return bridge::args::invalid(request, ${why});`);
      lines.push("  }");
    }
  }
  lines.push("  return args;", "}", "");
  return lines;
}

/** The records an answer carries, each after the records among its members. */
function answerRecords(commands, types) {
  const ordered = [];
  const visit = (kind) => {
    const name = /^([A-Z]\w*)/.exec(kind)?.[1];
    if (!name || !types[name] || ordered.includes(name)) return;
    for (const member of types[name]) visit(member.kind);
    ordered.push(name);
  };
  for (const command of commands) visit(command.answer);
  return ordered;
}

// A record the host builds for an answer; a JSON object with its members. (Records that only
// arguments carry are read by the host's readers into its own types.)
function cppRecord(name, types) {
  const members = types[name];
  const lines = [`struct ${name} {`];
  for (const member of members) lines.push(`  ${kindOf(VALUE_KINDS, member.kind, name, types).cpp} ${member.name};`);
  lines.push("", "  nlohmann::json json() const {", "    nlohmann::json object = nlohmann::json::object();");
  for (const member of members) lines.push(`    object[${quoted(member.name)}] = json_value<nlohmann::json>(${member.name});`);
  lines.push("    return object;", "  }", "};", "");
  return lines;
}

function cppEvent(event) {
  const struct = pascal(event.name);
  const lines = [`// ${event.doc ?? ""}`.trimEnd(), `struct ${struct} {`];
  lines.push(`  static constexpr std::string_view name = ${quoted(event.name)};`);
  const members = event.members ?? [event.payload];
  for (const member of members) lines.push(`  ${VALUE_KINDS[member.kind].cpp} ${member.name};`);
  lines.push("", "  nlohmann::ordered_json payload() const {");
  if (event.payload) {
    lines.push(`    return json_value<nlohmann::ordered_json>(${event.payload.name});`);
  } else {
    lines.push("    nlohmann::ordered_json payload = nlohmann::ordered_json::object();");
    for (const member of members) {
      lines.push(`    payload[${quoted(member.name)}] = json_value<nlohmann::ordered_json>(${member.name});`);
    }
    lines.push("    return payload;");
  }
  lines.push("  }", "};", "");
  return lines;
}

export function renderCpp({ types, commands, events }) {
  const answerOf = (command) => kindOf(ANSWER_KINDS, command.answer, command.name, types).cpp;
  const table = commands.map((command) => {
    const run = `run_parsed<${pascal(command.name)}Args, ${answerOf(command)}, &parse_${command.name}, &bridge::handlers::${command.name}>`;
    return `    Command{${quoted(command.name)}, Availability::${command.only ?? "always"}, &${run}},`;
  });
  const handlerDeclarations = commands.map(
    (command) =>
      `void ${command.name}(Dispatcher& dispatcher, contract::${pascal(command.name)}Args args,\n` +
      `    contract::Answer<contract::${answerOf(command)}> answer);`,
  );
  return [
    "// Generated from contract/bridge.json by contract/generate.mjs: edit those, not this file.",
    "#pragma once",
    "",
    "#include <array>",
    "#include <cstddef>",
    "#include <optional>",
    "#include <string>",
    "#include <string_view>",
    "#include <utility>",
    "#include <vector>",
    "",
    "#include <nlohmann/json.hpp>",
    "",
    "#include \"bridge_answer.h\"",
    "#include \"bridge_args.h\"",
    "#include \"result.h\"",
    "#include \"shell.h\"",
    "",
    "namespace orvelle::contract {",
    "",
    "// ---- command arguments, parsed before a handler runs ----",
    "",
    ...commands.flatMap(cppArgs),
    "// ---- records that answers carry ----",
    "",
    ...answerRecords(commands, types).flatMap((name) => cppRecord(name, types)),
    "// ---- events the host sends to the page; payload members in declared order ----",
    "",
    "namespace event {",
    "",
    ...events.flatMap(cppEvent),
    `inline constexpr std::array<std::string_view, ${events.length}> names{`,
    ...events.map((event) => `    ${pascal(event.name)}::name,`),
    "};",
    "",
    "}  // namespace event",
    "}  // namespace orvelle::contract",
    "",
    "// ---- one handler per command: each is defined once, in the host's code ----",
    "",
    "namespace orvelle::bridge {",
    "class Dispatcher;",
    "}  // namespace orvelle::bridge",
    "",
    "namespace orvelle::bridge::handlers {",
    ...handlerDeclarations,
    "}  // namespace orvelle::bridge::handlers",
    "",
    "namespace orvelle::contract {",
    "",
    "enum class Availability { always, tracing, automation };",
    "",
    "struct Command {",
    "  std::string_view name;",
    "  Availability availability;",
    "  void (*run)(bridge::Dispatcher&, const bridge::Request&, bridge::Reply);",
    "};",
    "",
    "// Every declared command, bound to its handler.",
    `inline constexpr std::array<Command, ${commands.length}> commands{`,
    ...table,
    "};",
    "",
    `inline constexpr std::array<std::string_view, ${commands.length}> command_names{`,
    ...commands.map((command) => `    ${quoted(command.name)},`),
    "};",
    "",
    "}  // namespace orvelle::contract",
    "",
  ].join("\n");
}

// ---- the page's module ----

function tsDoc(text, indent = "") {
  return text ? [`${indent}/** ${text} */`] : [];
}

function tsCommand(command, types) {
  const answer = kindOf(ANSWER_KINDS, command.answer, command.name, types).ts;
  const name = camel(command.name);
  const lines = tsDoc(command.only ? `${command.doc} Only while ${command.only === "tracing" ? "tracing" : "under automation"}.` : command.doc);
  if (isRaw(command)) {
    const headers = command.headers ?? [];
    const params = ["body: Uint8Array", ...headers.map((header) => `${camel(header.name)}: string`)];
    const object = headers.map((header) => `${quoted(header.name)}: ${camel(header.name)}`).join(", ");
    lines.push(`export function ${name}(${params.join(", ")}): Promise<${answer}> {`);
    lines.push(`  return invokeRaw<${answer}>(${quoted(command.name)}, body, { ${object} });`);
  } else {
    const args = command.args ?? [];
    const params = args.map((arg) => `${arg.name}${arg.optional ? "?" : ""}: ${ARG_KINDS[arg.kind].ts}`);
    const object = args.length === 0 ? "" : `, { ${args.map((arg) => arg.name).join(", ")} }`;
    lines.push(`export function ${name}(${params.join(", ")}): Promise<${answer}> {`);
    lines.push(`  return invoke<${answer}>(${quoted(command.name)}${object});`);
  }
  lines.push("}", "");
  return lines;
}

function tsMembers(members, types) {
  return members.flatMap((member) => [
    ...tsDoc(member.doc, "  "),
    `  ${member.name}: ${kindOf(VALUE_KINDS, member.kind, member.name, types).ts};`,
  ]);
}

function tsEvent(event, types) {
  const type = event.members ? pascal(event.name) : VALUE_KINDS[event.payload.kind].ts;
  const lines = [];
  if (event.members) lines.push(`export interface ${type} {`, ...tsMembers(event.members, types), "}", "");
  lines.push(...tsDoc(`"${event.name}": ${event.doc ?? ""}`.trim()));
  lines.push(`export function on${pascal(event.name)}(handler: (payload: ${type}) => void): Promise<() => void> {`);
  lines.push(`  return listen<${type}>(${quoted(event.name)}, handler);`, "}", "");
  return lines;
}

export function renderTypeScript({ types, commands, events }) {
  return [
    "// Generated from contract/bridge.json by contract/generate.mjs: edit those, not this file.",
    "// The page calls the host only through these functions and hears its events only through",
    "// these subscriptions.",
    "import { invoke, invokeRaw, listen } from \"./bridge\";",
    "",
    ...Object.entries(types).flatMap(([name, members]) => [`export interface ${name} {`, ...tsMembers(members, types), "}", ""]),
    "// ---- commands ----",
    "",
    ...commands.flatMap((command) => tsCommand(command, types)),
    "// ---- events ----",
    "",
    ...events.flatMap((event) => tsEvent(event, types)),
    `export const EVENT_NAMES = [${events.map((event) => quoted(event.name)).join(", ")}] as const;`,
    "",
  ].join("\n");
}

function main(argv) {
  const declaration = loadDeclaration();
  const outputs = { "--cpp": renderCpp, "--ts": renderTypeScript };
  if (argv.length === 0 || argv.length % 2 !== 0) throw new Error("usage: generate.mjs (--cpp|--ts|--check-ts) <file|-> …");
  for (let i = 0; i < argv.length; i += 2) {
    if (argv[i] === "--check-ts") {
      if (readFileSync(argv[i + 1], "utf8") !== renderTypeScript(declaration)) {
        throw new Error(`${argv[i + 1]} is out of date with contract/bridge.json: run \`npm run contract\``);
      }
      continue;
    }
    const render = outputs[argv[i]];
    if (!render) throw new Error(`unknown option ${argv[i]}`);
    const text = render(declaration);
    if (argv[i + 1] === "-") process.stdout.write(text);
    else writeFileSync(argv[i + 1], text);
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`${error.message}\n`);
    process.exit(1);
  }
}
