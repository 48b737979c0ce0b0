// The areas of the page API whose operations each send one command of one
// plug-in are made from lists, so that what an operation sends is written
// down once, in one plain form, and the documentation can be made from it.

import { invoke_command } from './page_bridge.js';

// A window or web view may be given as a handle (of any copy of this library
// in the page, so it is known by its label, not by its class) or by its label.
export function label_of(target) {
  return target !== null && typeof target === 'object' ? target.label : target;
}

// One operation: its name in the area, the command it sends, and its
// parameters in order. Each parameter becomes the argument member of the same
// name ("window" as a label); a parameter written "...name" gathers the rest of
// the arguments into a list under `name`. `fixed` members are always sent;
// `answer` turns the host's answer into what the operation resolves with.
export function operation(name, parameters = [], { command = name, fixed = undefined, answer = undefined } = {}) {
  return Object.freeze({ name, command, parameters: Object.freeze([...parameters]), fixed, answer });
}

export function operation_arguments(op, given) {
  const record = {};
  op.parameters.forEach((parameter, at) => {
    if (parameter.startsWith('...')) {
      record[parameter.slice(3)] = given.slice(at);
    } else {
      record[parameter] = parameter === 'window' ? label_of(given[at]) : given[at];
    }
  });
  return op.fixed ? Object.assign(record, op.fixed) : record;
}

export function command_key(plugin, command) {
  return `plugin:${plugin}|${command}`;
}

// The frozen area: one function per operation.
export function make_area(plugin, operations, extra = {}) {
  const area = {};
  for (const op of operations) {
    const key = command_key(plugin, op.command);
    area[op.name] = (...given) => {
      const sent = invoke_command(key, operation_arguments(op, given));
      return op.answer ? sent.then(op.answer) : sent;
    };
  }
  return Object.freeze(Object.assign(area, extra));
}
