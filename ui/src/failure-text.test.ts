import { describe, expect, it } from "vitest";
import { failureText } from "./failure-text";

describe("failureText", () => {
  it.each([
    ["the host's error text", "Is a directory (os error 21)", "Is a directory (os error 21)"],
    ["an Error", new TypeError("Input data should be a String"), "Input data should be a String"],
    ["an Error without a message", new RangeError(""), "RangeError"],
    ["a library's failure object", { message: "zip failed" }, "zip failed"],
    ["an object whose message is not text", { message: 7 }, "[object Object]"],
    ["a number", 42, "42"],
    ["null", null, "null"],
    ["undefined", undefined, "undefined"],
  ])("%s reads as its text", (_name, failure, text) => {
    expect(failureText(failure)).toBe(text);
  });
});
