// The heart of the page bridge: reply callbacks, the call operation with its
// argument encoding, and the page's table of event listeners. The shell injects
// this (bundled) into every page; page code reaches it through
// window.__ZOLVI_BRIDGE__, never by importing it, so that every copy of the
// library in a page shares one set of callbacks and one listener table.

// Objects that carry a function under this name are sent as what it returns
// (sizes and positions use it to say whether they are logical or physical).
export const to_host_key = '__zolvi_to_host__';

// How often a call made before the transport exists looks for it again.
const transport_poll_ms = 50;

// The built-ins a call uses, taken once. A bare global name resolved at every
// call is dear in the engine: every call also adds and deletes the two reply
// callbacks on the global object, and each such change sends the next
// resolution of a global name down the slow road. The page's own Promise and
// random source are still read from the window at each call, as members.
const prototype_of = Object.getPrototypeOf;
const object_prototype = Object.prototype;
const own_keys = Object.keys;
const is_finite = Number.isFinite;
const is_array = Array.isArray;
const byte_buffer = ArrayBuffer;
const is_buffer_view = ArrayBuffer.isView;
const define_property = Object.defineProperty;
const has_own = Object.prototype.hasOwnProperty;
const delete_property = Reflect.deleteProperty;

// A plain object whose members are all texts, finite numbers, booleans, null
// or undefined has a shallow copy as its JSON form. Most calls send such an
// object, and the copy spares them a serialisation with a replacer and its
// parse. Anything else gives undefined and takes the general road.
function flat_copy(value) {
  if (value === null || typeof value !== 'object') {
    return undefined;
  }
  const proto = prototype_of(value);
  if ((proto !== object_prototype && proto !== null) || typeof value.toJSON === 'function') {
    return undefined;
  }
  const out = {};
  for (const key of own_keys(value)) {
    const member = value[key];
    switch (typeof member) {
      case 'string':
      case 'boolean':
        out[key] = member;
        break;
      case 'number':
        if (!is_finite(member)) {
          return undefined;
        }
        out[key] = member;
        break;
      case 'undefined':
        break;
      case 'object':
        if (member !== null) {
          return undefined;
        }
        out[key] = null;
        break;
      default:
        return undefined;
    }
  }
  return out;
}

function to_json_value(value) {
  const flat = flat_copy(value);
  if (flat !== undefined) {
    return flat;
  }
  const text = JSON.stringify(value, (_key, member) => {
    if (member instanceof Map) {
      return Object.fromEntries(member);
    }
    if (member instanceof Uint8Array) {
      return Array.from(member);
    }
    if (member !== null && typeof member === 'object' && typeof member[to_host_key] === 'function') {
      return member[to_host_key]();
    }
    return member;
  });
  // A bare undefined or a function has no JSON form; the host gets null.
  return text === undefined ? null : JSON.parse(text);
}

// Byte buffers, typed arrays and plain arrays travel as an array of byte
// values; everything else as plain JSON.
export function encode_arguments(args) {
  if (args instanceof byte_buffer) {
    return { payload: Array.from(new Uint8Array(args)), raw: true };
  }
  if (is_buffer_view(args)) {
    return { payload: Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)), raw: true };
  }
  if (is_array(args)) {
    return { payload: Array.from(args), raw: true };
  }
  return { payload: to_json_value(args), raw: false };
}

// Headers may come as a plain object, a Headers or Map object, or a list of
// pairs; they leave as an object of texts.
function encode_headers(headers) {
  if (headers === undefined || headers === null) {
    return {};
  }
  const entries =
    typeof headers.entries === 'function' && !Array.isArray(headers)
      ? Array.from(headers.entries())
      : Array.isArray(headers)
        ? headers
        : Object.entries(headers);
  const out = {};
  for (const [name, value] of entries) {
    out[String(name)] = String(value);
  }
  return out;
}

function define_member(target, name, value) {
  Object.defineProperty(target, name, { value, enumerable: true });
}

function describe(value) {
  return typeof value === 'string' ? JSON.stringify(value) : value === null ? 'null' : typeof value;
}

// The address on the shell's own origin under which `protocol` serves
// `file_path` (a local path or an asset name). `form` is how the web view
// reaches the shell's own protocols, told by the host: 'own_scheme' where each
// is a scheme of its own (WebKitGTK: zolvi://localhost/...), 'http' or 'https'
// where the engine lets pages reach them only as a host under that scheme
// (WebView2: http://zolvi.localhost/...). The whole path is one
// percent-encoded segment, so the protocol's handler gets it back exactly,
// separators and all.
export function protocol_address(form, file_path, protocol = 'zolvi') {
  if (typeof file_path !== 'string') {
    throw new TypeError(`convert_file_src: the path must be a text, not ${describe(file_path)}`);
  }
  // The name becomes a scheme or the first label of a host, so it must be both.
  if (typeof protocol !== 'string' || !/^[a-z][a-z0-9-]*$/i.test(protocol)) {
    throw new TypeError(`convert_file_src: ${describe(protocol)} is not a protocol name`);
  }
  const encoded = encodeURIComponent(file_path);
  if (form === 'http' || form === 'https') {
    return `${form}://${protocol}.localhost/${encoded}`;
  }
  return `${protocol}://localhost/${encoded}`;
}

export function install_core_bridge(win, protocol_form = 'own_scheme') {
  const bridge = win.__ZOLVI_BRIDGE__;
  const random = new Uint32Array(1);

  function register_reply_callback(callback, once) {
    let name;
    // Never hand out an id that a pending call still owns: its answer would
    // reach the wrong caller.
    do {
      win.crypto.getRandomValues(random);
      name = '_' + random[0];
    } while (has_own.call(win, name));
    define_property(win, name, {
      value: (value) => {
        if (once) {
          delete_property(win, name);
        }
        return callback ? callback(value) : undefined;
      },
      writable: false,
      configurable: true,
    });
    return random[0];
  }

  // Calls made while no transport is installed wait here, in call order.
  const waiting = [];
  let poll_timer = null;

  function transport_ready() {
    return typeof bridge.transport === 'function';
  }

  function send_waiting() {
    if (!transport_ready()) {
      return;
    }
    win.clearInterval(poll_timer);
    poll_timer = null;
    while (waiting.length > 0) {
      bridge.transport(waiting.shift());
    }
  }

  function send(request) {
    if (waiting.length === 0 && transport_ready()) {
      bridge.transport(request);
      return;
    }
    waiting.push(request);
    if (poll_timer === null) {
      poll_timer = win.setInterval(send_waiting, transport_poll_ms);
    }
  }

  function invoke_command(cmd, args = {}, options = undefined) {
    return new win.Promise((resolve, reject) => {
      const callback = register_reply_callback((value) => {
        resolve(value);
        delete_property(win, '_' + error);
      }, true);
      const error = register_reply_callback((value) => {
        reject(value);
        delete_property(win, '_' + callback);
      }, true);
      let request;
      try {
        request = {
          cmd,
          callback,
          error,
          ...encode_arguments(args),
          headers: encode_headers(options ? options.headers : undefined),
        };
      } catch (failure) {
        // Arguments that cannot be encoded (a cycle, a bad header name) never
        // leave the page; the call fails here and frees its callbacks.
        delete win['_' + callback];
        delete win['_' + error];
        reject(failure);
        return;
      }
      send(request);
    });
  }

  // event name -> listener number -> id of the page-global handler function
  const listeners = Object.create(null);
  const event_listeners = Object.freeze({
    add(event, event_id, handler_id) {
      if (!listeners[event]) {
        listeners[event] = Object.create(null);
      }
      listeners[event][event_id] = handler_id;
    },
    // Forgets the listener and its handler, so an event the host had already
    // sent finds nothing to call.
    remove(event, event_id) {
      const table = listeners[event];
      if (!table || table[event_id] === undefined) {
        return;
      }
      delete win['_' + table[event_id]];
      delete table[event_id];
    },
  });

  define_member(bridge, 'register_reply_callback', register_reply_callback);
  define_member(bridge, 'invoke_command', invoke_command);
  define_member(bridge, 'convert_file_src', (file_path, protocol = 'zolvi') =>
    protocol_address(protocol_form, file_path, protocol),
  );
  define_member(bridge, 'event_listeners', event_listeners);
}
