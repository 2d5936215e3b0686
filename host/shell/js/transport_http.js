// Transport of the loopback test harness: POST the message text to the harness with its per-run
// token; the response's body is the answer text.
// Window operations must reach the host in the order the page sent them, as they do over the
// window's own channel; separate HTTP requests may be served in any order, so each window
// operation is posted once the one before it has been answered. Other calls go out at once.
(function (endpoint, token) {
  'use strict';
  var post = window.fetch.bind(window);
  var windowQueue = Promise.resolve();

  function send(message) {
    return post(endpoint, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Tessaly-Token': token },
      body: message,
    }).then(function (response) {
      if (!response.ok) throw new Error('host bridge answered HTTP ' + response.status);
      return response.json();
    });
  }

  return function (call) {
    var message = JSON.stringify(call);
    if (String(call.operation).indexOf('plugin:window|') !== 0) return send(message);
    var sendNow = function () {
      return send(message);
    };
    var answer = windowQueue.then(sendNow, sendNow);
    windowQueue = answer.catch(function () {});
    return answer;
  };
});
