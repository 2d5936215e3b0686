// Installs the page's way to the host before any script of the page runs:
//   window.__TESSALY__ = { label, settings, printing, invoke(operation, args) }
// and the handler that hands clicks on external links to the system's default handler.
// `printing` says who prints the page: "page" (its own print()) or "host" (the bridge operation
// plugin:print|print_page, which window.print() then calls too).
// `send(call)` carries one call {operation, args} to the host: the transport writes its message
// text (host/shell/invoke_message.h) and returns a promise of the host's answer, read from the
// answer text: {ok: true, value} or {ok: false, message}. invoke resolves with the value, or
// rejects with an Error whose message is the host's text.
(function (label, settings, send, printing) {
  'use strict';

  function settle(answer) {
    if (answer && answer.ok === true) return answer.value;
    if (answer && typeof answer.message === 'string') throw new Error(answer.message);
    throw new Error('the host sent an answer the page cannot read');
  }

  function invoke(operation, args) {
    var answer;
    try {
      answer = send({ operation: String(operation), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(error);
    }
    return Promise.resolve(answer).then(settle);
  }

  var printer = printing === 'host' ? 'host' : 'page';
  window.__TESSALY__ = { label: label, settings: settings, printing: printer, invoke: invoke };

  if (printer === 'host') {
    // The web view's own print preview would print on paper of its choosing: the host prints.
    window.print = function () {
      invoke('plugin:print|print_page', {}).catch(function (error) {
        console.error(error);
      });
    };
  }

  var externalProtocols = ['http:', 'https:', 'mailto:', 'tel:'];

  function nearestAnchor(event) {
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    for (var i = 0; i < path.length; i++) {
      if (path[i] instanceof HTMLAnchorElement) return path[i];
    }
    return null;
  }

  // Registered at document start on the window, in the bubbling phase, so the page's own
  // handlers have run (and may have prevented the default) before this one looks at the click.
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var anchor = nearestAnchor(event);
    if (!anchor || !anchor.hasAttribute('href') || !anchor.href) return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try {
      url = new URL(anchor.href, document.baseURI);
    } catch (error) {
      return;
    }
    if (url.origin !== 'null' && url.origin === window.location.origin) return;
    if (externalProtocols.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url.href }).catch(function (error) {
      console.error(error);
    });
  });
});
