// Page side of the shell: defines the global hostBridge before the page's own scripts run.
// Calls are queued until the channel to the host is up; every call gets exactly one reply.
/* global qt, QWebChannel */
(() => {
  'use strict';
  if (window.hostBridge) return;

  const pending = new Map();
  const listeners = new Map();  // event name -> Set of handlers
  const queue = [];
  let nextId = 1;
  let host = null;

  // A lone surrogate cannot travel as JSON text; it becomes U+FFFD, as a text encoder makes it.
  const loneSurrogate = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
  const wellFormed = (text) => text.replace(loneSurrogate, '\ufffd');

  function wellFormedValue(key, value) {
    if (typeof value === 'string') return wellFormed(value);
    if (value === null || typeof value !== 'object' || Array.isArray(value) || isBytes(value))
      return value;
    const keys = Object.keys(value);
    if (keys.every((name) => wellFormed(name) === name)) return value;
    const copy = {};
    for (const name of keys) copy[wellFormed(name)] = value[name];
    return copy;
  }

  function send(message) {
    const text = JSON.stringify(message, wellFormedValue);
    if (host)
      host.post(text);
    else
      queue.push(text);
  }

  function call(kind, name, args, raw) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, {resolve, reject});
      const message = {id, kind, name, args: args === undefined ? {} : args};
      if (raw) message.raw = raw;
      send(message);
    });
  }

  function onSettled(text) {
    const reply = JSON.parse(text);
    const entry = pending.get(reply.id);
    if (!entry) return;
    pending.delete(reply.id);
    if (reply.ok)
      entry.resolve(reply.value === undefined ? null : reply.value);
    else
      entry.reject(reply.error);
  }

  function onEvent(name, payloadText) {
    const handlers = listeners.get(name);
    if (!handlers) return;
    const payload = JSON.parse(payloadText);
    for (const handler of [...handlers]) {
      try {
        handler({event: name, payload});
      } catch (error) {
        setTimeout(() => {
          throw error;
        });
      }
    }
  }

  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      setTimeout(connect, 5);
      return;
    }
    new QWebChannel(qt.webChannelTransport, (channel) => {
      const object = channel.objects.qjHost;
      object.settled.connect(onSettled);
      object.event.connect(onEvent);
      host = object;
      for (const text of queue.splice(0)) host.post(text);
    });
  }

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  const platform = (name, args) => call('platform', name, args);

  const pageWindow = {
    setTitle: (title) => platform('window.setTitle', {title: String(title)}),
    destroy: () => platform('window.destroy', {}),
  };

  const bridge = {
    invoke(name, args) {
      if (isBytes(args)) {
        const view = args instanceof ArrayBuffer ?
            new Uint8Array(args) :
            new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
        return call('invoke', String(name), {}, Array.from(view));
      }
      return call('invoke', String(name), args);
    },
    getPageWindow: () => pageWindow,
    event: {
      async listen(name, handler) {
        const key = String(name);
        // The handler is in place before the host starts sending, so nothing sent right after
        // the registration is lost.
        if (!listeners.has(key)) listeners.set(key, new Set());
        listeners.get(key).add(handler);
        try {
          await platform('event.listen', {event: key});
        } catch (error) {
          listeners.get(key).delete(handler);
          throw error;
        }
        return () => {
          const handlers = listeners.get(key);
          if (handlers) handlers.delete(handler);
        };
      },
    },
    dialog: {
      open: (options) => platform('dialog.open', options || {}),
      save: (options) => platform('dialog.save', options || {}),
      message: (text, options) => platform('dialog.message', messageArgs(text, options)),
      confirm: (text, options) => platform('dialog.confirm', messageArgs(text, options)),
    },
    opener: {
      openUrl: (address) => platform('opener.openUrl', {url: String(address)}),
    },
  };

  function messageArgs(text, options) {
    const args = typeof options === 'string' ? {title: options} : {...(options || {})};
    args.message = String(text);
    return args;
  }

  Object.defineProperty(window, 'hostBridge', {value: Object.freeze(bridge), enumerable: true});

  // Native dialogs in place of the page's own: alert is not waited for, confirm answers a promise.
  window.alert = (text) => {
    bridge.dialog.message(String(text === undefined ? '' : text)).catch(() => {});
  };
  window.confirm = (text) => bridge.dialog.confirm(String(text === undefined ? '' : text));

  // The web view refuses fetch() on the pages' own scheme; serve own-origin requests through XHR.
  const nativeFetch = window.fetch ? window.fetch.bind(window) : null;
  window.fetch = (input, init) => {
    const request = input instanceof Request ? input : null;
    const address = new URL(request ? request.url : String(input), document.baseURI);
    if (address.origin !== window.location.origin || !nativeFetch) {
      return nativeFetch ? nativeFetch(input, init) :
                           Promise.reject(new TypeError('fetch unavailable'));
    }
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open((init && init.method) || (request && request.method) || 'GET', address.href);
      xhr.responseType = 'arraybuffer';
      xhr.onload = () => {
        const status = xhr.status === 0 ? 200 : xhr.status;
        const type = xhr.getResponseHeader('Content-Type');
        resolve(new Response(xhr.response, {status, headers: type ? {'Content-Type': type} : {}}));
      };
      xhr.onerror = () => reject(new TypeError('Failed to fetch ' + address.href));
      xhr.send();
    });
  };

  // Links to the web, mail or telephone that would open a new window go to the system instead.
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!anchor) return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let address;
    try {
      address = new URL(anchor.href, document.baseURI);
    } catch {
      return;
    }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(address.protocol)) return;
    event.preventDefault();
    bridge.opener.openUrl(address.href).catch(() => {});
  });

  connect();
})();
