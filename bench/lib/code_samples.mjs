// Fenced code in many languages for the benchmark documents. Each template takes the random
// source and a few generated names, so no two blocks are identical.

const NAMES = ["buffer", "reader", "layout", "token", "frame", "cursor", "entry", "record", "cache", "node"];

const TEMPLATES = {
  javascript: (n, k) => `// ${n.a} helpers
import { readFile } from "node:fs/promises";

export async function load${n.A}(path, limit = ${k}) {
  const text = await readFile(path, "utf8");
  const ${n.b} = text.split("\\n").filter((line) => line.trim() !== "");
  return ${n.b}.slice(0, limit).map((line, index) => ({ index, line, size: line.length }));
}

class ${n.A}Store {
  #items = new Map();
  put(key, value) { this.#items.set(key, value); return this; }
  get(key) { return this.#items.get(key) ?? null; }
}`,
  typescript: (n, k) => `interface ${n.A} {
  id: number;
  name: string;
  tags?: string[];
}

export function find${n.A}(items: ${n.A}[], id: number): ${n.A} | undefined {
  // linear scan: lists here stay below ${k} entries
  return items.find((item) => item.id === id);
}

export const ${n.b}Limit: Readonly<Record<string, number>> = { soft: ${k}, hard: ${k * 2} };`,
  python: (n, k) => `import dataclasses
from pathlib import Path


@dataclasses.dataclass
class ${n.A}:
    name: str
    size: int = ${k}

    def grow(self, by: int = 1) -> "${n.A}":
        return dataclasses.replace(self, size=self.size + by)


def read_${n.b}(path: Path) -> list[${n.A}]:
    """Reads one ${n.a} per line."""
    with path.open(encoding="utf-8") as handle:
        return [${n.A}(line.strip()) for line in handle if line.strip()]`,
  rust: (n, k) => `use std::collections::HashMap;

#[derive(Debug, Clone, PartialEq)]
pub struct ${n.A} {
    pub name: String,
    pub weight: u32,
}

pub fn index_${n.b}(items: &[${n.A}]) -> HashMap<&str, u32> {
    let mut map = HashMap::with_capacity(${k});
    for item in items.iter().filter(|i| i.weight > 0) {
        *map.entry(item.name.as_str()).or_insert(0) += item.weight;
    }
    map
}`,
  go: (n, k) => `package ${n.b}

import (
	"fmt"
	"strings"
)

type ${n.A} struct {
	Name  string
	Count int
}

func Join${n.A}s(items []${n.A}) string {
	parts := make([]string, 0, ${k})
	for _, item := range items {
		parts = append(parts, fmt.Sprintf("%s=%d", item.Name, item.Count))
	}
	return strings.Join(parts, ", ")
}`,
  c: (n, k) => `#include <stdio.h>
#include <stdlib.h>

typedef struct ${n.b} {
    size_t length;
    char data[${k}];
} ${n.b}_t;

static int ${n.b}_append(${n.b}_t *self, const char *text)
{
    while (*text && self->length < sizeof self->data - 1)
        self->data[self->length++] = *text++;
    self->data[self->length] = '\\0';
    return *text ? -1 : 0;
}`,
  cpp: (n, k) => `#include <string>
#include <vector>

namespace ${n.b} {

class ${n.A} {
public:
    explicit ${n.A}(std::size_t capacity = ${k}) { items_.reserve(capacity); }
    void add(std::string item) { items_.push_back(std::move(item)); }
    [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }

private:
    std::vector<std::string> items_;
};

}  // namespace ${n.b}`,
  java: (n, k) => `package org.example.${n.b};

import java.util.ArrayList;
import java.util.List;

public final class ${n.A}Queue {
    private final List<String> items = new ArrayList<>(${k});

    public synchronized void offer(String item) {
        if (item == null) throw new IllegalArgumentException("${n.a} is null");
        items.add(item);
    }

    public synchronized int size() { return items.size(); }
}`,
  bash: (n, k) => `#!/usr/bin/env bash
set -euo pipefail
# rotate ${n.a} logs, keep ${k}
dir="\${1:-/var/log/${n.b}}"
for file in "$dir"/*.log; do
  [[ -s "$file" ]] || continue
  gzip -9 "$file" && echo "rotated $file"
done
ls -1t "$dir"/*.gz | tail -n +${k + 1} | xargs -r rm --`,
  json: (n, k) => `{
  "name": "${n.b}",
  "version": "1.${k}.0",
  "enabled": true,
  "limits": { "soft": ${k}, "hard": ${k * 4} },
  "tags": ["${n.a}", "bench", "sample"],
  "owner": null
}`,
  yaml: (n, k) => `service: ${n.b}
replicas: ${k % 7 + 1}
env:
  - name: ${n.A.toUpperCase()}_LIMIT
    value: "${k}"
  - name: LOG_LEVEL
    value: info
probes:
  liveness: { path: /health, period: 10s }`,
  sql: (n, k) => `CREATE TABLE ${n.b} (
    id      INTEGER PRIMARY KEY,
    name    TEXT NOT NULL,
    weight  REAL DEFAULT 0.0
);

SELECT name, SUM(weight) AS total
FROM ${n.b}
WHERE weight > ${k}
GROUP BY name
ORDER BY total DESC
LIMIT 10;`,
  css: (n, k) => `.${n.b} {
  display: grid;
  grid-template-columns: repeat(auto-fill, minmax(${k}px, 1fr));
  gap: 0.75rem;
}

.${n.b} > .item:hover {
  background: color-mix(in srgb, var(--accent) 12%, transparent);
}`,
  html: (n, k) => `<section class="${n.b}">
  <h3>${n.A}</h3>
  <ul>
    <li><a href="#one">One</a></li>
    <li><a href="#two">Two</a></li>
  </ul>
  <p data-size="${k}">Plain <em>text</em> here.</p>
</section>`,
  ruby: (n, k) => `class ${n.A}
  attr_reader :items

  def initialize(limit = ${k})
    @limit = limit
    @items = []
  end

  def push(item)
    raise ArgumentError, "full" if @items.size >= @limit
    @items << item
    self
  end
end`,
  kotlin: (n, k) => `data class ${n.A}(val name: String, val size: Int = ${k})

fun List<${n.A}>.largest(): ${n.A}? = maxByOrNull { it.size }

fun main() {
    val items = listOf(${n.A}("a"), ${n.A}("b", ${k + 1}))
    println(items.largest()?.name ?: "none")
}`,
  plain: (n, k) => `${n.a} report
  entries: ${k}
  status:  ok`,
};

/** The fence languages used, in the order the big document cycles through them. */
export const LANGUAGES = Object.keys(TEMPLATES);

/** One fenced code block in `language`; unknown "plain" fences stay unhighlighted. */
export function codeBlock(r, language) {
  const a = r.pick(NAMES);
  const names = { a, A: a[0].toUpperCase() + a.slice(1), b: `${a}_${r.int(1, 99)}` };
  names.b = names.b.replace(/_/g, "");
  const body = TEMPLATES[language](names, r.int(2, 64));
  return "```" + language + "\n" + body + "\n```";
}
