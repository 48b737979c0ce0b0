import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// The program embeds the build output under these exact names (the welcome
// page links them), so they are fixed here instead of derived from content.
const script_name = 'assets/index-BrDe7pUt.js'
const style_name = 'assets/index-Cpr_uTnc.css'
const logo_name = 'assets/logo-B9Uiemp-.png'

// Build settings come from the C++ build through the environment; the
// fallbacks match its defaults so a bare `npm run build` gives the same page.
const config_host = process.env.ZOLVI_CONFIG_HOST || 'config.zolvi.example'
const signup_url = process.env.ZOLVI_SIGNUP_URL || 'https://www.zolvi.example/invite/000000'

function asset_name(info) {
  const name = info.names?.[0] ?? info.name ?? ''
  if (name.endsWith('.css')) return style_name
  if (/^logo\.png$/.test(name)) return logo_name
  throw new Error(`front-end build: no fixed output name for asset "${name}"`)
}

export default defineConfig({
  plugins: [vue()],
  define: {
    __ZOLVI_CONFIG_HOST__: JSON.stringify(config_host),
    __ZOLVI_SIGNUP_URL__: JSON.stringify(signup_url),
  },
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
    rolldownOptions: {
      output: {
        entryFileNames: script_name,
        chunkFileNames: script_name,
        assetFileNames: asset_name,
        codeSplitting: false,
      },
    },
  },
})
