// Paths: the "plugin:path|..." commands, a helper per base directory, and the
// system's separator and delimiter, which the path plug-in's start-up script
// puts into the bridge's plug-in values (nothing is sent for those two).

import { make_area, operation } from './page_area.js';
import { plugin_value } from './page_bridge.js';

// The base directories that resolve_directory knows, with the helper for each.
export const base_directories = Object.freeze(
  [
    ['Audio', 'audio_dir'],
    ['Cache', 'cache_dir'],
    ['Config', 'config_dir'],
    ['Data', 'data_dir'],
    ['LocalData', 'local_data_dir'],
    ['Desktop', 'desktop_dir'],
    ['Document', 'document_dir'],
    ['Download', 'download_dir'],
    ['Executable', 'executable_dir'],
    ['Font', 'font_dir'],
    ['Home', 'home_dir'],
    ['Picture', 'picture_dir'],
    ['Public', 'public_dir'],
    ['Runtime', 'runtime_dir'],
    ['Template', 'template_dir'],
    ['Video', 'video_dir'],
    ['Resource', 'resource_dir'],
    ['Log', 'log_dir'],
    ['Temp', 'temp_dir'],
    ['AppConfig', 'app_config_dir'],
    ['AppData', 'app_data_dir'],
    ['AppLocalData', 'app_local_data_dir'],
    ['AppCache', 'app_cache_dir'],
    ['AppLog', 'app_log_dir'],
  ].map((pair) => Object.freeze(pair)),
);

export const path_operations = Object.freeze([
  operation('basename', ['path', 'ext']),
  operation('dirname', ['path']),
  operation('extname', ['path']),
  operation('is_absolute', ['path']),
  operation('join', ['...paths']),
  operation('normalize', ['path']),
  operation('resolve', ['...paths']),
  operation('resolve_directory', ['directory', 'path']),
  ...base_directories.map(([directory, helper]) =>
    operation(helper, [], { command: 'resolve_directory', fixed: { directory } }),
  ),
]);

export function sep() {
  return plugin_value('path', 'sep');
}

export function delimiter() {
  return plugin_value('path', 'delimiter');
}

export const path_area = make_area('path', path_operations, { sep, delimiter });
