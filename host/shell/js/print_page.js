// Keeps the host told of the paper size the page asks for: the interface sets
// window.__tessalyPrintPage = { widthMm, heightMm } on the top document before it prints, and
// the window reads the last size it was told when the web view asks to print. The size travels
// through prompt(), which the host answers itself without showing anything: unlike a script
// message, a prompt is synchronous, so the host has the size before the print request that
// follows. Pages under WebDriver skip it (WebKit ignores print() there, and the driver would
// see the prompt).
(function (promptMessage) {
  'use strict';
  var ask = window.prompt.bind(window);
  var current;
  Object.defineProperty(window, '__tessalyPrintPage', {
    configurable: false,
    enumerable: true,
    get: function () {
      return current;
    },
    set: function (value) {
      current = value;
      if (navigator.webdriver) return;
      var size = value
        ? { widthMm: Number(value.widthMm), heightMm: Number(value.heightMm) }
        : null;
      ask(promptMessage, JSON.stringify(size));
    },
  });
});
