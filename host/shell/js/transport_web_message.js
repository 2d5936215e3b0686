// Transport of the WebView2 window: window.chrome.webview's web messages. Each call is numbered
// ("id" in its message text); the host posts each answer text back as a web message carrying
// the same id, in whatever order the answers come.
(function () {
  'use strict';
  var webview = window.chrome.webview;
  var waiting = new Map();
  var nextId = 1;

  webview.addEventListener('message', function (event) {
    var answer;
    try {
      answer = typeof event.data === 'string' ? JSON.parse(event.data) : event.data;
    } catch (error) {
      return;
    }
    if (!answer || !waiting.has(answer.id)) return;
    var settle = waiting.get(answer.id);
    waiting.delete(answer.id);
    settle(answer);
  });

  return function (call) {
    var id = nextId++;
    var text = JSON.stringify({ id: id, operation: call.operation, args: call.args });
    return new Promise(function (settle) {
      waiting.set(id, settle);
      webview.postMessage(text);
    });
  };
});
