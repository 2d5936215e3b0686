// Transport of the loopback test harness: POST to the harness with its per-run token. The
// harness answers {"ok": true, "value": ...} or {"ok": false, "message": "..."}.
(function (endpoint, token) {
  'use strict';
  var post = window.fetch.bind(window);
  return function (message) {
    return post(endpoint, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Tessaly-Token': token },
      body: message,
    })
      .then(function (response) {
        if (!response.ok) throw new Error('host bridge answered HTTP ' + response.status);
        return response.json();
      })
      .then(function (answer) {
        if (answer.ok) return answer.value;
        throw new Error(answer.message);
      });
  };
})
