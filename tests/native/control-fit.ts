// Whether controls can be used where the window shows them: inside the viewport, not cut by a
// box that clips or scrolls, and not covered by anything at their centre.

/** A control to look for: what to call it in a report, and an XPath that finds it. */
export type Control = [what: string, xpath: string];

/**
 * The page script: one problem text for each control that is missing, outside the viewport, cut
 * by an enclosing box that clips its content, or covered at its centre. Empty when all fit.
 */
export const CONTROL_PROBLEMS_SCRIPT = `
const problems = [];
const describe = (element) => element.tagName.toLowerCase() + (element.className && typeof element.className === 'string' ? '.' + element.className.trim().split(/\\s+/).join('.') : '');
for (const [what, xpath] of arguments[0]) {
  const element = document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
  if (!element) { problems.push(what + ': missing'); continue; }
  const r = element.getBoundingClientRect();
  if (r.width === 0 || r.height === 0) { problems.push(what + ': not shown'); continue; }
  const at = '[' + [r.left, r.top, r.right, r.bottom].map(Math.round).join(', ') + ']';
  if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
    problems.push(what + ': outside the ' + innerWidth + ' x ' + innerHeight + ' viewport at ' + at);
    continue;
  }
  for (let box = element.parentElement; box && box !== document.body; box = box.parentElement) {
    const style = getComputedStyle(box);
    if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
    const b = box.getBoundingClientRect();
    const left = b.left + box.clientLeft, top = b.top + box.clientTop;
    if (r.left < left - 0.5 || r.top < top - 0.5 || r.right > left + box.clientWidth + 0.5 || r.bottom > top + box.clientHeight + 0.5) {
      problems.push(what + ': cut by ' + describe(box) + ' at ' + at);
      break;
    }
  }
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  if (!hit || !element.contains(hit)) problems.push(what + ': covered by ' + (hit ? describe(hit) : 'nothing') + ' at ' + at);
}
return problems;`;

/** XPath of a button by its caption or accessible name; `nth` counts from 1. */
export const buttonNamed = (name: string, nth = 1) =>
  `(//button[normalize-space()='${name}' or @aria-label='${name}'])[${nth}]`;

/** XPath of a link by its caption. */
export const linkNamed = (name: string) => `(//a[normalize-space()='${name}'])[1]`;

/** XPath of the text field whose label reads `label`. */
export const fieldLabelled = (label: string) =>
  `(//input[@id=//label[normalize-space()='${label}']/@for])[1]`;
