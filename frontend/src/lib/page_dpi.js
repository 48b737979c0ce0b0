// Sizes and positions, in logical (scaled) or physical (device) pixels. The
// bridge sends each as {Logical: {...}} or {Physical: {...}}.

import { to_host_key } from './bridge_core.js';

export class logical_size {
  constructor(width, height) {
    this.width = width;
    this.height = height;
  }

  [to_host_key]() {
    return { Logical: { width: this.width, height: this.height } };
  }
}

export class physical_size {
  constructor(width, height) {
    this.width = width;
    this.height = height;
  }

  [to_host_key]() {
    return { Physical: { width: this.width, height: this.height } };
  }
}

export class logical_position {
  constructor(x, y) {
    this.x = x;
    this.y = y;
  }

  [to_host_key]() {
    return { Logical: { x: this.x, y: this.y } };
  }
}

export class physical_position {
  constructor(x, y) {
    this.x = x;
    this.y = y;
  }

  [to_host_key]() {
    return { Physical: { x: this.x, y: this.y } };
  }
}
