// Sizes and positions, in logical (scaled) or physical (device) pixels. The
// bridge sends each as {Logical: {...}} or {Physical: {...}}. The host answers
// in physical pixels; a window's scale factor turns one kind into the other
// (physical = logical * scale factor).

import { to_host_key } from './bridge_core.js';

export class logical_size {
  constructor(width, height) {
    this.width = width;
    this.height = height;
  }

  to_physical(scale_factor) {
    return new physical_size(this.width * scale_factor, this.height * scale_factor);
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

  to_logical(scale_factor) {
    return new logical_size(this.width / scale_factor, this.height / scale_factor);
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

  to_physical(scale_factor) {
    return new physical_position(this.x * scale_factor, this.y * scale_factor);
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

  to_logical(scale_factor) {
    return new logical_position(this.x / scale_factor, this.y / scale_factor);
  }

  [to_host_key]() {
    return { Physical: { x: this.x, y: this.y } };
  }
}
