// The export module: loaded on the first save only, then kept for the life of the page.
export { toText } from "./text";
export { toDocx } from "./docx";
export { savePdf } from "./pdf";
export { writeBytes } from "./write";
