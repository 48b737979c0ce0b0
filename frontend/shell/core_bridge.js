// Bundled into the start-up script that gives the page bridge its call
// operation, reply callbacks and listener table. The host fills in the slot with
// the form of the addresses of its own protocols ("own_scheme", "http" or
// "https"), which follows from the origin it serves the application's pages on.
import { install_core_bridge } from '../src/lib/bridge_core.js';

install_core_bridge(window, __ZOLVI_PROTOCOL_FORM__);
