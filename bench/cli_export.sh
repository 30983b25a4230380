#!/usr/bin/env bash
# Command-line export to PDF of 50 small documents: one `orvelle --export pdf` run for all of
# them, against one run per document, and against pandoc with weasyprint as its PDF engine
# (when installed: bench/setup.sh installs both). Prints the figures; fails nothing.
#   ORVELLE_BINARY   the viewer to measure (default build/orvelle)
#   ROUNDS           rounds of each measure; the median is printed (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${ORVELLE_BINARY:-build/orvelle}")
rounds=${ROUNDS:-3}
count=50

# The export lays pages out, so it needs a display: a private one unless there is one.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d /tmp/orvelle-bench-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs"
for i in $(seq -w 1 $count); do
  cat > "$work/docs/note-$i.md" <<DOC
# Note $i

A short paragraph with **bold**, \`code\` and a formula \$e^{i\\pi} + 1 = 0\$.

- first point
- second point with a [link](https://example.com/$i)

| key | value |
|-----|------:|
| a   | $i    |

\`\`\`js
console.log("note $i");
\`\`\`
DOC
done
docs=("$work"/docs/*.md)

now() { date +%s.%N; }
# Runs a command `rounds` times in a fresh output folder; prints the median seconds.
measure() {
  local times=()
  for ((round = 0; round < rounds; round++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local begin end
    begin=$(now)
    "$@" >/dev/null 2>&1
    end=$(now)
    times+=("$(echo "$end - $begin" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p"
}

one_run() { "$binary" --export pdf --output "$work/out" "${docs[@]}"; }
separate_runs() {
  for doc in "${docs[@]}"; do "$binary" --export pdf --output "$work/out/" "$doc"; done
}
pandoc_weasyprint() {
  for doc in "${docs[@]}"; do
    pandoc -f gfm -t pdf --pdf-engine=weasyprint -o "$work/out/$(basename "$doc" .md).pdf" "$doc"
  done
}

"$binary" --export pdf --output "$work/out" "${docs[0]}" >/dev/null 2>&1  # warm the caches
batch=$(measure one_run)
ls "$work"/out/*.pdf | wc -l | grep -qx $count || { echo "the batch did not write $count PDFs" >&2; exit 1; }
separate=$(measure separate_runs)

printf '%-52s %8s %10s\n' "50 small documents to PDF (median of $rounds)" "seconds" "per doc"
row() { printf '%-52s %8.2f %10.3f\n' "$1" "$2" "$(echo "$2 / $count" | bc -l)"; }
row "orvelle --export pdf, one run for all" "$batch"
row "orvelle --export pdf, one run per document" "$separate"
if command -v pandoc >/dev/null && command -v weasyprint >/dev/null; then
  row "pandoc -t pdf --pdf-engine=weasyprint, per document" "$(measure pandoc_weasyprint)"
else
  echo "pandoc or weasyprint is not installed (bench/setup.sh installs them): not compared"
fi
printf 'one run / separate runs: %.2fx\n' "$(echo "$batch / $separate" | bc -l)"
