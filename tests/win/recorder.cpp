// The stand-in for the default browser and mail and telephone handlers in the
// tests' private Wine prefix: nothing there ever reaches a real browser.
//   recorder --register   makes this program the handler of http, https,
//                         mailto and tel in the prefix
//   recorder ADDRESS      writes ADDRESS, as UTF-16 units, to the file that the
//                         environment variable ZOLVI_RECORD_FILE names
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool set_default_value(HKEY root, const std::wstring& key, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG result = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return result == ERROR_SUCCESS;
}

int register_handlers() {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::wstring command = L"\"" + self + L"\" \"%1\"";
  for (const wchar_t* scheme : {L"http", L"https", L"mailto", L"tel"}) {
    const std::wstring base = std::wstring(L"Software\\Classes\\") + scheme;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (base + L"\\shell\\open\\ddeexec").c_str());
    if (!set_default_value(HKEY_LOCAL_MACHINE, base + L"\\shell\\open\\command", command)) {
      std::fprintf(stderr, "cannot register the stand-in handler\n");
      return 1;
    }
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, base.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExW(handle, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
      RegCloseKey(handle);
    }
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"--register") return register_handlers();
  if (argc < 2) return 2;
  wchar_t target[MAX_PATH];
  if (GetEnvironmentVariableW(L"ZOLVI_RECORD_FILE", target, MAX_PATH) == 0) return 0;
  // Written to a side file and renamed, so a reader never sees half a record.
  const std::wstring partial = std::wstring(target) + L".part";
  FILE* file = _wfopen(partial.c_str(), L"wb");
  if (file == nullptr) return 3;
  std::fwrite(argv[1], sizeof(wchar_t), wcslen(argv[1]), file);
  std::fclose(file);
  return MoveFileExW(partial.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
