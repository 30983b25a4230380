import { describe, expect, it, vi } from "vitest";
import common from "highlight.js/lib/common";
import { ALIASES, GRAMMARS } from "./grammars";

// Code that trips many grammars' rules, and each place where a grammar hands over to another:
// style and script inside markup, markup and styles in template literals, a query literal,
// PHP inside a template, a prompt, a REPL line and an ERB tag in YAML.
const SAMPLE = [
  '<!doctype html><div class="a" data-x=\'1\'><style>a { color: red; }</style>',
  "<script>const x = `t${1}`; let y = /re+/g; // note</script></div>",
  "const page = html`<b title=\"${t}\">bold</b>`; const s = css`a { margin: 0 }`;",
  "const q = gql`query { user(id: 1) { name } }`; function f(a, b = 2) { return a ?? b; }",
  "<p><?php echo $name; ?></p>",
  "$ echo \"hello\" | grep -v x && ls -la ~/dir",
  ">>> print(f'{1 + 2}')",
  "key: <%= value %>\nlist:\n  - 1\n  - 'two'",
  "#include <stdio.h>\nint main(void) { printf(\"%d\\n\", 42); return 0; }",
  "SELECT id, name FROM users WHERE id = 1; -- comment",
  "fn main() { let v: Vec<u8> = vec![1, 2]; println!(\"{:?}\", v); }",
  "@media (max-width: 10px) { .a > b::before { content: \"x\"; } }",
  "- [ ] task\n# Heading\n**bold** and `code`",
  "def f(x):\n    return [i for i in range(x) if i % 2]  # comment",
].join("\n");

describe("the grammars registered on first use", () => {
  it("are highlight.js's common set, under the same names and aliases", () => {
    const aliases: Record<string, string> = {};
    for (const name of common.listLanguages()) {
      for (const alias of common.getLanguage(name)!.aliases ?? []) aliases[alias.toLowerCase()] = name;
    }
    expect(Object.keys(GRAMMARS).sort()).toEqual(common.listLanguages().sort());
    expect(ALIASES).toEqual(aliases);
  });

  // Each language in a page that has highlighted nothing yet, so that a grammar embedded in
  // another is found only if registering the outer one brings it along.
  it.each(Object.keys(GRAMMARS))("highlight %s as the whole set does, from a fresh start", async (name) => {
    vi.resetModules();
    const { highlightCode, resetHighlightBudget } = await import("./highlight");
    resetHighlightBudget();
    const expected = common.highlight(SAMPLE, { language: name, ignoreIllegals: true }).value;
    expect(highlightCode(SAMPLE, name)).toBe(expected);
  });

  it.each([
    ["an alias in another case", "JS", "javascript"],
    ["an alias of an embedding grammar", "html", "xml"],
    ["a name in capitals", "Python", "python"],
  ])("%s picks the same grammar (%s)", async (_case, language, name) => {
    vi.resetModules();
    const { highlightCode } = await import("./highlight");
    expect(highlightCode(SAMPLE, language)).toBe(common.highlight(SAMPLE, { language: name, ignoreIllegals: true }).value);
  });

  it.each(["", "nosuchlanguage", "constructor", "__proto__", "handlebars"])("%j is no grammar: the code stays plain", async (language) => {
    const { highlightCode } = await import("./highlight");
    expect(highlightCode(SAMPLE, language)).toBe("");
  });
});
