// Colours, measures, fonts and image addresses shared by every drawing.

export const SVG_NS = "http://www.w3.org/2000/svg";
export const XLINK_NS = "http://www.w3.org/1999/xlink";

export const FONT_FAMILY = "Arial, sans-serif";

export const BODY_GREY = "#c6c3c5";
export const INPUT_BLUE = "#3669a5";
export const OUTPUT_RED = "#fe0807";
export const TERMINAL_GREEN = "#3da42a";

// Terminal row pitch, in per cent of the drawing's height.
export const ROW_PITCH = 4.1;

// Relative to the page; from the served root both resolve to /images/.
export const MAKER_LOGO_URL = "../../images/vextorn_logo.png";
export const FAMILY_LOGO_URL = "../../images/halLogoBlack.svg";
