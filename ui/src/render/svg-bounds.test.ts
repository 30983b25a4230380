import { describe, expect, it } from "vitest";
import { MAX_SVG_IMAGE_ELEMENTS, expandedElementCount, svgDataText } from "./svg-bounds";
import { renderFragment } from "./index";

function render(markdown: string): HTMLElement {
  const root = document.createElement("div");
  root.append(renderFragment(markdown, "/d/a.md"));
  return root;
}

/** Ten levels that each use the level below ten times: 10^10 elements once expanded. */
const USE_BOMB =
  '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><rect id="l0" width="1" height="1"/>' +
  Array.from({ length: 10 }, (_, level) =>
    `<g id="l${level + 1}">` + `<use xlink:href="#l${level}"/>`.repeat(10) + "</g>").join("") +
  "</svg>";
const CYCLE = '<svg xmlns="http://www.w3.org/2000/svg"><g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g></svg>';
const TURBULENCE =
  '<svg xmlns="http://www.w3.org/2000/svg" width="900" height="900"><filter id="f"><feTurbulence baseFrequency="0.9" numOctaves="1000"/></filter><rect width="100%" height="100%" filter="url(#f)"/></svg>';
const DRAWING =
  '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><defs><circle id="c" r="4"/></defs><use href="#c" x="5" y="10"/><use href="#c" x="15" y="10"/></svg>';

const asUrl = (svg: string) => "data:image/svg+xml," + encodeURIComponent(svg);
const asBase64 = (svg: string) => "data:image/svg+xml;base64," + btoa(svg);

describe("SVG images with a bound", () => {
  it.each([
    ["a <use> bomb", asUrl(USE_BOMB)],
    ["a <use> bomb in base64", asBase64(USE_BOMB)],
    ["a reference cycle", asUrl(CYCLE)],
    ["a turbulence filter", asUrl(TURBULENCE)],
  ])("%s as a data: image shows the \"image not found\" fallback", (_name, source) => {
    const root = render(`<img alt="Chart" src="${source}">`);
    expect(root.querySelector("img")).toBeNull();
    expect(root.querySelector(".img-fallback")?.textContent).toBe("Chartimage not found");
  });

  it.each([
    ["plain", asUrl(DRAWING)],
    ["base64", asBase64(DRAWING)],
  ])("an ordinary drawing with <use> stays an image (%s)", (_name, source) => {
    const root = render(`<img alt="Dots" src="${source}">`);
    expect(root.querySelector("img")?.getAttribute("src")).toBe(source);
  });

  it("a costly SVG in an inline drawing's image element loses its address", () => {
    const root = render(`<svg><image href="${asUrl(USE_BOMB)}" width="10" height="10"/><image href="${asUrl(DRAWING)}"/></svg>`);
    expect([...root.querySelectorAll("image")].map((image) => image.hasAttribute("href"))).toEqual([false, true]);
  });

  it.each([
    ["quoted", (url: string) => `background-image: url('${url}')`],
    ["in a shorthand", (url: string) => `background: red url('${url}') no-repeat`],
    ["escaped", (url: string) => `background-image: url('${url.replace("data:", "d\\61ta:")}')`],
  ])("a costly SVG painted by a style property loses that property (%s)", (_name, declaration) => {
    const root = render(`<div style="color: green; ${declaration(asUrl(USE_BOMB))}">x</div><p style="${declaration(asUrl(DRAWING))}">y</p>`);
    const [bomb, drawing] = [root.querySelector("div")!, root.querySelector("p")!];
    expect(bomb.style.color).toBe("green");
    expect(bomb.getAttribute("style")).not.toMatch(/svg/i);
    expect(drawing.getAttribute("style")).toMatch(/svg/i);
  });

  it("inline SVG keeps its drawing but loses its filters", () => {
    const root = render(TURBULENCE.replace(' xmlns="http://www.w3.org/2000/svg"', ""));
    expect(root.querySelector("filter, feTurbulence, feturbulence")).toBeNull();
    expect(root.querySelector("svg > rect")).not.toBeNull();
  });

  it("counts expansion exactly below the limit and stops above it", () => {
    const parse = (svg: string) => new DOMParser().parseFromString(svg, "image/svg+xml");
    // svg, defs, circle, two uses each holding a circle
    expect(expandedElementCount(parse(DRAWING), MAX_SVG_IMAGE_ELEMENTS)).toBe(7);
    expect(expandedElementCount(parse(USE_BOMB), MAX_SVG_IMAGE_ELEMENTS)).toBeGreaterThan(MAX_SVG_IMAGE_ELEMENTS);
  });

  it.each([
    ["data:image/svg+xml,%3Csvg%2F%3E", "<svg/>"],
    ["DATA:image/SVG+xml;charset=utf-8;base64,PHN2Zy8+", "<svg/>"],
    ["data:image/svg+xml,%E0%A4%A", null],
    ["data:image/png;base64,AAAA", null],
  ])("decodes %s", (source, text) => {
    expect(svgDataText(source)).toBe(text);
  });
});
