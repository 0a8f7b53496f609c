/*
 * Builds the list of files the runtime needs, relative to its folder, and filters it by a caller's
 * existence test. The disk is not touched here: that test alone decides what counts as present.
 */
#include "cefpack/logic/runtime_files.h"

namespace cefpack {

const std::vector<std::wstring>& LocaleCodes() {
  // Built on the first call and kept, so the returned reference stays valid for callers.
  static const std::vector<std::wstring> codes = {
      L"am", L"ar", L"bg", L"bn", L"ca", L"cs", L"da", L"de", L"el", L"en-GB", L"en-US",
      L"es", L"es-419", L"et", L"fa", L"fi", L"fil", L"fr", L"gu", L"he", L"hi", L"hr",
      L"hu", L"id", L"it", L"ja", L"kn", L"ko", L"lt", L"lv", L"ml", L"mr", L"ms",
      L"nb", L"nl", L"pl", L"pt-BR", L"pt-PT", L"ro", L"ru", L"sk", L"sl", L"sr", L"sv",
      L"sw", L"ta", L"te", L"th", L"tr", L"uk", L"vi", L"zh-CN", L"zh-TW"};
  return codes;
}

std::vector<std::wstring> RequiredRuntimeFiles() {
  std::vector<std::wstring> files = {
      kCefLibraryName,       L"chrome_elf.dll",         L"d3dcompiler_47.dll",
      L"vk_swiftshader.dll", L"vk_swiftshader_icd.json", L"vulkan-1.dll",
      L"libEGL.dll",         L"libGLESv2.dll",          L"icudtl.dat",
      L"snapshot_blob.bin",  L"v8_context_snapshot.bin", L"resources.pak",
      L"chrome_100_percent.pak", L"chrome_200_percent.pak"};
  // The 14 fixed names and 53 locale codes give 67 entries, such as locales\pt-BR.pak.
  for (const std::wstring& code : LocaleCodes()) files.push_back(L"locales\\" + code + L".pak");
  return files;
}

std::vector<std::wstring> MissingFiles(const std::vector<std::wstring>& files,
                                       const std::function<bool(const std::wstring&)>& exists) {
  std::vector<std::wstring> missing;
  // Missing names keep the order of the input; an empty result means nothing is missing.
  for (const std::wstring& name : files) {
    if (!exists(name)) missing.push_back(name);
  }
  return missing;
}

}  // namespace cefpack
