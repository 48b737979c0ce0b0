import { createApp } from 'vue'
import ElementPlus from 'element-plus'
// The page's own rules come first in the one style sheet, the library's after.
import App from './App.vue'
import 'element-plus/dist/index.css'

createApp(App).use(ElementPlus).mount('#app')
