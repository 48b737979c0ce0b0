// Bundled into the start-up script that gives the page bridge its call
// operation, reply callbacks and listener table.
import { install_core_bridge } from '../src/lib/bridge_core.js';

install_core_bridge(window);
