// A node test reporter that writes, as one JSON object, how many top-level tests ran in each test
// file (skipped and to-do tests not counted); tools/test_levels.mjs reads it per folder.
export default async function* countTests(source) {
  const counts = {};
  for await (const event of source) {
    if (event.type !== "test:pass" && event.type !== "test:fail") continue;
    const { nesting, file, skip, todo } = event.data;
    if (nesting !== 0 || !file || skip || todo) continue;
    counts[file] = (counts[file] ?? 0) + 1;
  }
  yield `${JSON.stringify(counts)}\n`;
}
