// Events between pages and the host. A handler is a lasting reply callback:
// the host calls it once per matching event with {event, id, payload}.

import { invoke_command, page_bridge, register_reply_callback } from './page_bridge.js';

// A text names any window or web view with that label; no target means all.
export function event_target(target) {
  if (typeof target === 'string') {
    return { kind: 'AnyLabel', label: target };
  }
  if (target === undefined || target === null) {
    return { kind: 'Any' };
  }
  return target;
}

export function unlisten_event(event, event_id) {
  page_bridge().event_listeners.remove(event, event_id);
  return invoke_command('plugin:event|unlisten', { event, eventId: event_id });
}

// Resolves to a function that stops the listener.
export async function listen_event(event, handler, target = undefined) {
  const handler_id = register_reply_callback(handler);
  let event_id;
  try {
    event_id = await invoke_command('plugin:event|listen', {
      event,
      target: event_target(target),
      handler: handler_id,
    });
  } catch (failure) {
    delete window['_' + handler_id];
    throw failure;
  }
  page_bridge().event_listeners.add(event, event_id, handler_id);
  return () => unlisten_event(event, event_id);
}

export function once_event(event, handler, target = undefined) {
  return listen_event(
    event,
    (record) => {
      // Stop first, without waiting, so a second event cannot reach the handler.
      unlisten_event(event, record.id).catch(() => {});
      return handler(record);
    },
    target,
  );
}

export function emit_event(event, payload = undefined) {
  return invoke_command('plugin:event|emit', { event, payload });
}

export function emit_event_to(target, event, payload = undefined) {
  return invoke_command('plugin:event|emit_to', { target: event_target(target), event, payload });
}
