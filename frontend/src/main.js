import { createApp } from 'vue'
import ElementPlus from 'element-plus'
// App's own rules must come first in the one style sheet, the library's after
// them, so the import order here is the order of the rules.
import App from './App.vue'
import 'element-plus/dist/index.css'

createApp(App).use(ElementPlus).mount('#app')
