// Transport of the WebKitGTK window: WebKit's script-message channel with a reply. The host
// answers every message with the answer text.
(function (handlerName) {
  'use strict';
  var handler = window.webkit.messageHandlers[handlerName];
  return function (call) {
    return handler.postMessage(JSON.stringify(call)).then(function (answer) {
      return JSON.parse(answer);
    });
  };
});
