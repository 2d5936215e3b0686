// Keeps the host told of the paper size the page asks for: the interface sets
// window.__tessalyPrintPage = { widthMm, heightMm } before it prints, and the window reads the
// last size it was sent when the web view asks to print. A message sent here reaches the host
// before the print request that follows it.
(function (handlerName) {
  'use strict';
  var handler = window.webkit.messageHandlers[handlerName];
  var current;
  Object.defineProperty(window, '__tessalyPrintPage', {
    configurable: false,
    enumerable: true,
    get: function () {
      return current;
    },
    set: function (value) {
      current = value;
      var size = value ? { widthMm: Number(value.widthMm), heightMm: Number(value.heightMm) } : null;
      handler.postMessage(JSON.stringify(size));
    },
  });
})
