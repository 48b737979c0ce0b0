// Bundled into the start-up script that defines the page API object; injected
// only when the application asks for a global page API.
import { install_page_api } from '../src/lib/page_api_install.js';

install_page_api(window);
