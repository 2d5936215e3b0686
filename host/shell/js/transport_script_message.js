// Transport of the native window: WebKit's script-message channel with a reply. The host
// answers with the JSON text of the answer, or an error carrying its message.
(function (handlerName) {
  'use strict';
  var handler = window.webkit.messageHandlers[handlerName];
  return function (message) {
    return handler.postMessage(message).then(function (answer) {
      return JSON.parse(answer);
    });
  };
});
