// A large document of many small parts: what a long export or a long rendering works through.

/** `sections` parts, each a heading, a table, a code block and a list (about 200 bytes each). */
export function sectionedDocument(sections) {
  const parts = [];
  for (let i = 1; i <= sections; i++) {
    parts.push(
      `## Section ${i}`,
      "",
      "| Name | Value | Note |",
      "|---|---:|---|",
      `| item ${i} | ${i * 7} | a *short* note with \`code\` |`,
      "",
      "```js",
      `const value${i} = compute(${i}); // section ${i}`,
      "```",
      "",
      `- first point of ${i}`,
      `- second point with a [link](https://example.org/${i})`,
      "",
    );
  }
  return parts.join("\n");
}
