// The application's title, shown as the caption of its error boxes: the
// executable's file name without folder, cut at its first dot, the first
// character kept and the rest in lower case ("Mirel_relatorios").
#pragma once

#include <string>

std::wstring ApplicationTitleFromPath(const std::wstring& exePath);
