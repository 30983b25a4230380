import { describe, expect, it } from "vitest";
import { HeightEstimator } from "./estimates";

describe("height estimates", () => {
  it("follow the measured blocks of a kind once two lengths are seen", () => {
    const estimator = new HeightEstimator();
    // Paragraphs in a narrow column: 40 characters a line of 26 px, 16 px of margin.
    for (const length of [40, 120, 400]) estimator.learn("p", length, 16 + 26 * Math.ceil(length / 40));
    expect(estimator.estimate("p", 200)).toBeCloseTo(16 + 26 * 5, -1);
    expect(estimator.estimate("p", 2000)).toBeCloseTo(16 + 26 * 50, -1);
  });

  it("answer a kind's mean while all its blocks had one length", () => {
    const estimator = new HeightEstimator();
    estimator.learn("h2", 10, 40);
    estimator.learn("h2", 10, 50);
    expect(estimator.estimate("h2", 30)).toBe(45);
  });

  it("scale the guess for an unseen kind by how other measured blocks compared with it", () => {
    const estimator = new HeightEstimator();
    const guess = estimator.estimate("pre", 800);
    // Blocks twice as tall as guessed (a zoomed page, say) double the guess for other kinds.
    const fresh = new HeightEstimator();
    for (const length of [80, 160]) fresh.learn("p", length, 2 * new HeightEstimator().estimate("p", length));
    expect(fresh.estimate("pre", 800)).toBeCloseTo(2 * guess);
  });

  it("never answer a negative height", () => {
    const estimator = new HeightEstimator();
    estimator.learn("li", 100, 10);
    estimator.learn("li", 10, 200); // a falling line; short items would be "taller"
    expect(estimator.estimate("li", 5000)).toBeGreaterThanOrEqual(0);
  });
});
