// Page start-up: every step in order, none waiting for another.
import { initRenderer } from "./render";
import { wireSaveMenu } from "./save";
import { wireAbout } from "./about";
import { wireUpdates } from "./updates";
import { wireTheme } from "./theme";
import { wireViewer } from "./viewer";

initRenderer();
wireSaveMenu();
wireAbout();
wireUpdates();
wireViewer();
// wireTheme comes between the link handler and the Open button; wireViewer calls it in order.
void wireTheme;
