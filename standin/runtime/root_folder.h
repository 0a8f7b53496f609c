// The runtime's root folder and the process singleton on it: one browser
// process per root folder; a second one is refused and the first is told
// (on_already_running_app_relaunch), as with the real runtime since 120.
#pragma once

#include <functional>
#include <string>

#include "capi/cef_capi.h"

namespace standin::root_folder {

// root_cache_path, else cache_path, else the shared default under the user's
// local application data. Empty with a reason when the runtime refuses it.
std::wstring FromSettings(const cef_settings_t& settings, std::string* refusal);
// Takes the folder for this process (made, with the runtime's Local State in
// it); false when another live browser process holds it (that one was told).
bool Take(const std::wstring& root);
// UI thread: listens for later starts on the same folder; relaunch is called
// with their command line and current folder.
void Listen(std::function<void(const std::wstring&, const std::wstring&)> relaunch);
void StopListening();  // UI thread

}  // namespace standin::root_folder
